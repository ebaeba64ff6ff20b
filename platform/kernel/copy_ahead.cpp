// Whole-file copies made ahead by a helper thread (DosCopyAhead): each into a new file of no
// name in its destination's directory, handed over as a replacement when the caller takes it.
#include "platform/kernel/private/file_services.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

using namespace dos_detail;

struct DosCopyAhead::Helper {
    enum State { PENDING, MADE, DECLINED };
    // What the helper makes of one item. The main thread fills in the paths before the helper
    // starts; the helper alone touches the rest until it publishes the state.
    struct Slot {
        std::string sourceHost;    // empty: not made ahead
        std::string directoryHost; // where the file of no name is made
        std::string destination;   // DOS path, resolved again when taken
        bool program = false;
        std::time_t when = -1; // -1: no date (as _dos_setftime refuses it)
        int fd = -1;
        std::vector<UINT> pieces;
        std::atomic<int> state{PENDING};
    };
    // How many copies may wait to be taken: each holds a descriptor.
    static constexpr std::size_t AHEAD = 32;
    // How many copies the caller lets the helper make while it waits.
    static constexpr std::size_t BATCH = 8;

    Helper(std::size_t count, UINT pieceSize) : slots(new Slot[count]), size(count), piece(pieceSize) {}

    void Run()
    {
        std::size_t i = 0;
        for (; i < size; ++i) {
            for (std::size_t t = taken.load(); i >= t + AHEAD; t = taken.load())
                taken.wait(t);
            if (stopping.load())
                break;
            const bool made = Make(slots[i]);
            Publish(slots[i], made ? MADE : DECLINED);
            if (!made) {
                ++i;
                break;
            }
        }
        for (; i < size; ++i)
            Publish(slots[i], DECLINED);
    }

    static void Publish(Slot& slot, State state)
    {
        slot.state.store(state, std::memory_order_release);
        slot.state.notify_one();
    }

    // Copies one source into a new file of no name, as the caller's own copy would.
    bool Make(Slot& s) const
    {
        if (s.sourceHost.empty() || s.directoryHost.empty())
            return false;
        int error = 0;
        struct stat st;
        const int source = OpenRegular(s.sourceHost, O_RDONLY, &error, 0, &st);
        if (source < 0)
            return false;
        int fd = -1;
        bool made = st.st_size > 0 && (unsigned long long)st.st_size <= piece;
        if (made) {
            fd = OpenUnnamed(s.directoryHost, s.program);
            made = fd >= 0;
        }
        while (made) {
            const ssize_t n = ::copy_file_range(source, nullptr, fd, nullptr, piece, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                made = n == 0 && !s.pieces.empty();
                break;
            }
            s.pieces.push_back(UINT(n));
        }
        ::close(source);
        if (!made) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (s.when != -1) {
            const struct timespec times[2] = {{0, UTIME_NOW}, {s.when, 0}};
            ::futimens(fd, times);
        }
        s.fd = fd;
        return true;
    }

    // Ends the helper and throws away every copy not taken.
    void Stop()
    {
        if (!thread.joinable())
            return;
        stopping.store(true);
        taken.fetch_add(size + AHEAD);
        taken.notify_all();
        thread.join();
        for (std::size_t i = 0; i < size; ++i)
            if (slots[i].fd >= 0)
                ::close(std::exchange(slots[i].fd, -1));
    }

    std::unique_ptr<Slot[]> slots;
    std::size_t size;
    UINT piece;
    std::atomic<std::size_t> taken{0}; // items the caller has asked for
    std::atomic<bool> stopping{false};
    std::thread thread;
};

DosCopyAhead::DosCopyAhead(const std::vector<DosCopyItem>& items, UINT piece)
{
    // One item leaves nothing to overlap; the test write limit counts writes in their order.
    if (items.size() < 2 || piece == 0 || g_writeLimit >= 0)
        return;
    auto helper = std::make_unique<Helper>(items.size(), piece);
    std::string lastDirectory;
    std::string lastDirectoryHost;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DosCopyItem& item = items[i];
        Helper::Slot& slot = helper->slots[i];
        const std::size_t cut = item.destination.rfind('\\');
        // A bare source name is searched for along the path by OpenFile: that one is the
        // caller's to open.
        if (IsBareName(item.source.c_str()) || cut == std::string::npos ||
            DosToHostPath(item.source.c_str(), &slot.sourceHost) != DOS_OK) {
            slot.sourceHost.clear();
            continue;
        }
        const std::string directory = item.destination.substr(0, cut == 2 ? 3 : cut);
        if (directory != lastDirectory) {
            lastDirectory = directory;
            if (DosToHostPath(directory.c_str(), &lastDirectoryHost) != DOS_OK)
                lastDirectoryHost.clear();
        }
        slot.directoryHost = lastDirectoryHost;
        slot.destination = item.destination;
        slot.program = IsProgramName(item.destination);
        slot.when = TimeFromDosDateTime(WORD(item.date), WORD(item.time));
    }
    try {
        helper->thread = std::thread([h = helper.get()] { h->Run(); });
    } catch (const std::system_error&) {
        return;
    }
    helper_ = std::move(helper);
}

DosCopyAhead::~DosCopyAhead()
{
    if (helper_)
        helper_->Stop();
}

HFILE DosCopyAhead::Take(std::size_t index, std::vector<UINT>* pieces)
{
    pieces->clear();
    if (!helper_ || !helper_->thread.joinable() || index >= helper_->size)
        return HFILE_ERROR;
    Helper::Slot& slot = helper_->slots[index];
    // Caught up with the helper: wait until it is a few copies further (they are published in
    // order), so that it is not made to wake this thread for every file.
    if (slot.state.load(std::memory_order_acquire) == Helper::PENDING) {
        Helper::Slot& later = helper_->slots[std::min(index + Helper::BATCH, helper_->size - 1)];
        while (later.state.load(std::memory_order_acquire) == Helper::PENDING)
            later.state.wait(Helper::PENDING, std::memory_order_acquire);
    }
    const int state = slot.state.load(std::memory_order_acquire);
    helper_->taken.store(index + 1);
    helper_->taken.notify_one();
    // From an item not made ahead on, the caller copies alone.
    std::string host;
    if (state != Helper::MADE || DosToHostPath(slot.destination.c_str(), &host) != DOS_OK ||
        HostDirName(host) != slot.directoryHost || IsProgramName(host) != slot.program) {
        helper_->Stop();
        return HFILE_ERROR;
    }
    const HFILE handle = ReplacementHandle(std::exchange(slot.fd, -1), host, std::string());
    if (handle == HFILE_ERROR) {
        helper_->Stop();
        return HFILE_ERROR;
    }
    *pieces = std::move(slot.pieces);
    return handle;
}
