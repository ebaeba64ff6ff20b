// Font realisation with Windows-like metrics, and text between the programs' code pages and Qt.
//
// The system font and the dialog fonts (Helv, MS Sans Serif) are Liberation Sans Narrow, a narrow
// design hinted for the screen, at its natural width: the system font bold at the size whose height
// is 16 pixels, as the Windows 3.x system font on VGA. OEM-charset and fixed-pitch fonts map to
// DejaVu Sans Mono, "Tms Rmn"-like faces to DejaVu Serif, the rest to DejaVu Sans. Every face is
// drawn as the desktop's fontconfig asks (antialiasing, hint style).
#include "platform/gdi/qt/drawing.h"
#include "platform/kernel/codepage.h"

#include <QFontMetrics>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>

namespace plat {
namespace {

std::string FontKey(const LOGFONT& f, bool stockSystem)
{
    std::string k(reinterpret_cast<const char*>(&f), offsetof(LOGFONT, lfFaceName));
    k += f.lfFaceName;
    if (stockSystem)
        k += "#system";
    return k;
}

bool FaceIs(const char* face, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (strcasecmp(face, n) == 0)
            return true;
    return false;
}

// The Windows system and dialog fonts are narrower than DejaVu Sans for the same letters, and the
// layouts made for them count on that: the calculator's panel has room between its indicators and
// its exponent for a 30-character number only with digits at most 7 pixels wide in the system
// font's 16-pixel cell, and the dialog templates' texts fit their controls only with narrow
// letters. A face designed narrow keeps its letters apart and its shapes distinct at these sizes,
// where a wide face squeezed to fit does not.
constexpr const char* NARROW_FAMILY = "Liberation Sans Narrow";
// The dialog faces draw it at 10/11 of the size asked: Helv 8's 11-pixel letters become 10 pixels,
// capitals 7 pixels high, at which the templates' widest text (Build Conditional's listing of a
// conditional jump) fits its list.
constexpr int DIALOG_SIZE_NUMERATOR = 10, DIALOG_SIZE_DENOMINATOR = 11;
// The face the dialog templates' units were fitted to: dialog units are measured in it at the
// dialog font's size (`layoutFont`), whatever face draws, so every dialog keeps its size.
constexpr const char* LAYOUT_FAMILY = "DejaVu Sans";

// Cell height in pixels -> the largest Qt pixel size whose line height fits it. The line height of
// an outline font grows in proportion to its size, so the face's proportion at the cell's size
// gives the size to within hinting's rounding, and measuring the neighbours settles that. The face
// is looked up once; other sizes are measured on copies of it, which need no search of the
// installed fonts. A line is as high as QFontMetrics counts it, the ascent and the descent each
// rounded.
int PixelSizeForHeight(QFont f, int cellHeight)
{
    cellHeight = std::max(1, cellHeight);
    f.setPixelSize(cellHeight);
    QRawFont face = QRawFont::fromFont(f);
    auto height = [&f, &face](int pixels) {
        face.setPixelSize(pixels);
        if (face.isValid())
            return qRound(face.ascent()) + qRound(face.descent());
        f.setPixelSize(pixels);
        return QFontMetrics(f).height();
    };
    int size = std::max(1, int(std::lround(double(cellHeight) * cellHeight / std::max(1, height(cellHeight)))));
    while (size > 1 && height(size) > cellHeight)
        --size;
    while (height(size + 1) <= cellHeight)
        ++size;
    return size;
}

// The pixel size for a request: the system font's 16-pixel cell, the OEM raster font's nearest cell
// (8 x 12: smaller requests get that cell), a negative height as the character's own height, a
// positive one as the whole cell, and no height as a 13-pixel cell.
int PixelSize(const QFont& f, const LOGFONT& lf, bool systemLike, bool oem)
{
    if (systemLike)
        return PixelSizeForHeight(f, 16);
    if (oem || FaceIs(lf.lfFaceName, {"Terminal"}))
        return PixelSizeForHeight(f, std::max(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 12));
    if (lf.lfHeight < 0)
        return -lf.lfHeight;
    return PixelSizeForHeight(f, lf.lfHeight > 0 ? lf.lfHeight : 13);
}

// The widest character, for tmMaxCharWidth. The Windows raster fonts' widest characters are W and
// M; the typographic extras of 1252 (per mille, ligatures, dashes) are far wider in outline fonts
// and would spoil the layouts built on this, so only ASCII counts, and of it only the characters
// that are widest in the faces used here. A fixed-pitch face has one width for every cell.
int WidestCharacter(const QFontMetrics& fm, bool fixed)
{
    if (fixed)
        return fm.horizontalAdvance(QChar('M'));
    int widest = 0;
    for (QChar c : QStringLiteral("WMm@%&"))
        widest = std::max(widest, fm.horizontalAdvance(c));
    return widest;
}

QFont Face(const QString& family, const LOGFONT& lf, bool bold)
{
    QFont f(family);
    f.setBold(bold);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // Each face holds every character of its code page, so no other font is merged in (which would
    // cost a sorted search of every installed font for each face at start).
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::NoFontMerging));
    return f;
}

RealFont Build(const LOGFONT& lf, bool stockSystem)
{
    RealFont r;
    r.oem = lf.lfCharSet == OEM_CHARSET;
    bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || r.oem ||
                 FaceIs(lf.lfFaceName, {"Courier", "Courier New", "Terminal", "Fixedsys", "Line Printer"});
    bool systemLike = stockSystem || (!fixed && FaceIs(lf.lfFaceName, {"System", ""}) && lf.lfHeight == 0);
    bool dialogFace = !systemLike && !fixed && FaceIs(lf.lfFaceName, {"Helv", "MS Sans Serif"});
    QString family = "DejaVu Sans";
    if (fixed)
        family = "DejaVu Sans Mono";
    else if (systemLike || dialogFace)
        family = NARROW_FAMILY;
    else if (FaceIs(lf.lfFaceName, {"Tms Rmn", "Times New Roman", "Times", "Roman"}))
        family = "DejaVu Serif";
    bool bold = lf.lfWeight >= 600 || systemLike;
    QFont f = Face(family, lf, bold);
    int size = PixelSize(f, lf, systemLike, r.oem);
    if (dialogFace)
        size = std::max(1, (size * DIALOG_SIZE_NUMERATOR + DIALOG_SIZE_DENOMINATOR / 2) / DIALOG_SIZE_DENOMINATOR);
    f.setPixelSize(size);
    r.font = f;
    r.layoutFont = f;
    if (systemLike || dialogFace) {
        r.layoutFont = Face(LAYOUT_FAMILY, lf, bold);
        r.layoutFont.setPixelSize(PixelSize(r.layoutFont, lf, systemLike, r.oem));
    }
    QFontMetrics fm(f);
    TEXTMETRIC& tm = r.tm;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.height();
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    // The average width, as Windows defines it for its fonts: the width of "x".
    tm.tmAveCharWidth = fm.horizontalAdvance(QChar('x'));
    tm.tmMaxCharWidth = WidestCharacter(fm, fixed);
    tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmFirstChar = r.oem ? 0 : 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = r.oem ? 0xFE : 0x80;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = fixed ? 0 : 1; // as in Windows, the low bit set means variable pitch
    tm.tmCharSet = r.oem ? OEM_CHARSET : ANSI_CHARSET;
    r.degreeMark = stockSystem;
    return r;
}

} // namespace

const RealFont& Realise(HFONT font)
{
    static std::map<std::string, RealFont> cache;
    if (!font)
        font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    bool stockSystem = font == GetStockObject(SYSTEM_FONT);
    std::string key = FontKey(font->logFont, stockSystem);
    auto it = cache.find(key);
    if (it == cache.end()) {
        EnsureApplication();
        it = cache.emplace(key, Build(font->logFont, stockSystem)).first;
    }
    return it->second;
}

QString ToQt(const char* bytes, int count, HFONT font)
{
    const RealFont& rf = Realise(font);
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i) {
        BYTE b = BYTE(bytes[i]);
        char32_t c;
        if (rf.oem)
            c = codepage::FromOem(b);
        else if (rf.degreeMark && b == 0xF8)
            c = 0x00B0; // the engine's OEM degrees mark, shown as the degree sign it
                        // means
        else
            c = codepage::FromAnsi(b);
        s += QString::fromUcs4(&c, 1);
    }
    return s;
}

QString ToQt(const std::string& bytes, HFONT font) { return ToQt(bytes.data(), int(bytes.size()), font); }

std::string FromQt(const QString& text, HFONT font)
{
    bool oem = Realise(font).oem;
    std::string out;
    for (char32_t c : text.toUcs4()) {
        int b = oem ? codepage::ToOem(c) : codepage::ToAnsi(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

QString AnsiToQt(const std::string& bytes)
{
    QString s;
    for (unsigned char b : bytes) {
        char32_t c = codepage::FromAnsi(b);
        s += QString::fromUcs4(&c, 1);
    }
    return s;
}

std::string QtToAnsi(const QString& text)
{
    std::string out;
    for (char32_t c : text.toUcs4()) {
        int b = codepage::ToAnsi(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

} // namespace plat
