// The installer's resources: its string table and the dialog templates 11 (destination),
// 16 (disk prompt), 19 (copy error) and 400 (progress), with the picture of the disk prompt.
#pragma once

// Registers every table with the platform. Called once by the installer at start-up (and by
// tests); registering again replaces the tables with equal copies.
void RegisterSetupResources();

// Numbers of the installer's own texts and templates.
inline constexpr int IDS_LOW_SPACE_NOTE = 359;
inline constexpr int IDS_NO_SETUP_FILE = 372;
inline constexpr int IDS_NO_MEMORY = 393;
inline constexpr int IDS_CONFIRM_EXIT = 432;
inline constexpr int IDS_INSTALL_ERROR = 433;
inline constexpr int IDS_NEEDED_SPACE = 434;
inline constexpr int IDS_SETUP_FILE = 436;
inline constexpr int IDS_DEFAULT_DIR = 437;
inline constexpr int IDS_COMPLETE = 438;
// The completion message of an installation that left something out, and the destination check.
inline constexpr int IDS_INCOMPLETE = 460;
inline constexpr int IDS_FILES_NOT_COPIED = 461;
inline constexpr int IDS_ENTRIES_NOT_CREATED = 463;
inline constexpr int IDS_MORE_NAMES = 464;        // "and %d more"
inline constexpr int IDS_BAD_DESTINATION = 465;
inline constexpr int IDS_ROLLED_BACK = 466;
inline constexpr int IDS_NOT_ROLLED_BACK = 467;
inline constexpr int IDS_ACCENTED_DESTINATION = 480;
inline constexpr int IDS_DOS_ERROR = 20000;       // "DOS Error #%d"; 20000 + code for the others
inline constexpr int IDS_NETWORK_ERROR = 20032;

inline constexpr int DLG_DESTINATION = 11;
inline constexpr int DLG_DISK_PROMPT = 16;
inline constexpr int DLG_COPY_ERROR = 19;
inline constexpr int DLG_PROGRESS = 400;

// Controls.
inline constexpr int IDC_DEST_EDIT = 200;
inline constexpr int IDC_DISK_DIR = 11;
inline constexpr int IDC_DISK_LABEL = 12;
inline constexpr int IDC_DISK_LABEL_TEXT = 111; // where the label is shown to the user
inline constexpr int IDC_ERROR_TEXT = 4001;
inline constexpr int IDC_PROGRESS_BAR = 401;
inline constexpr int IDC_PROGRESS_EXIT_NOTE = 405; // "Press F3 to exit Install."
