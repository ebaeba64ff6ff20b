// The text-only printer: a page is a grid of character cells, one cell per device unit.
#include "platform/print/qt/print_driver.h"
#include "platform/user/qt/window_records.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"

#include <vector>

namespace {

constexpr int kDefaultPageLength = 66;
constexpr int kPageWidth = 80;

// [TTY] PageLength= in WIN.INI: the lines of one sheet. Anything but a sensible positive
// number leaves the usual 66 lines of 11-inch paper at six lines to the inch.
int ConfiguredPageLength()
{
    int lines = int(GetProfileInt("TTY", "PageLength", kDefaultPageLength));
    return lines > 0 && lines <= 10000 ? lines : kDefaultPageLength;
}

class TtyPrinter final : public PrinterDC {
public:
    TtyPrinter(std::string file, int pageLength) : file_(std::move(file)), pageLength_(pageLength)
    {
        font = static_cast<HFONT>(GetStockObject(DEVICE_DEFAULT_FONT));
    }

    // Only text prints on a character printer.
    void DrawRectangle(int, int, int, int) override {}
    void DrawLine(POINT, POINT) override {}
    void FillRectangle(const RECT&, HBRUSH) override {}

    void DrawText(int x, int y, const char* text, int count, UINT options, const RECT* clip) override
    {
        if (!Drawing() || !text || count <= 0)
            return;
        QString s = plat::AnsiToQt(std::string(text, size_t(count)));
        if ((textAlign & TA_CENTER) == TA_CENTER)
            x -= int(s.size()) / 2;
        else if (textAlign & TA_RIGHT)
            x -= int(s.size());
        if (textAlign & TA_BOTTOM) // bottom and baseline: the cell above y
            y -= 1;
        if (y < 0 || y >= pageLength_)
            return;
        if ((options & ETO_CLIPPED) && clip && (y < clip->top || y >= clip->bottom))
            return;
        QString& row = rows_[size_t(y)];
        for (int i = 0; i < s.size(); ++i) {
            int col = x + i;
            if (col < 0 || ((options & ETO_CLIPPED) && clip && (col < clip->left || col >= clip->right)))
                continue;
            if (row.size() <= col)
                row.resize(col + 1, QLatin1Char(' '));
            QChar c = s[i];
            // A control character would move the print head; it prints as a blank.
            row[col] = (c.unicode() < 0x20 || c.unicode() == 0x7F) ? QLatin1Char(' ') : c;
        }
    }

    SIZE MeasureText(const char*, int count) override { return {count > 0 ? count : 0, 1}; }

    void Metrics(TEXTMETRIC& tm) override
    {
        tm = TEXTMETRIC{};
        tm.tmHeight = 1;
        tm.tmAscent = 1;
        tm.tmAveCharWidth = 1;
        tm.tmMaxCharWidth = 1;
        tm.tmPitchAndFamily = 0; // fixed pitch
        tm.tmCharSet = ANSI_CHARSET;
    }

    int DeviceCaps(int index) override
    {
        switch (index) {
        case HORZRES: return kPageWidth;
        case VERTRES: return pageLength_;
        case LOGPIXELSX: return 10; // ten characters to the inch
        case LOGPIXELSY: return 6;  // six lines to the inch
        case BITSPIXEL:
        case PLANES: return 1;
        case NUMCOLORS: return 2;
        default: return 0;
        }
    }

protected:
    bool BeginDocument(const QString&) override
    {
        spool_.clear();
        rows_.assign(size_t(pageLength_), QString());
        return true;
    }

    void EmitPage() override
    {
        size_t used = rows_.size();
        while (used > 0 && rows_[used - 1].trimmed().isEmpty())
            --used;
        for (size_t i = 0; i < used; ++i) {
            QString& row = rows_[i];
            qsizetype end = row.size();
            while (end > 0 && row[end - 1] == QLatin1Char(' '))
                --end;
            spool_ += row.left(end);
            spool_ += QLatin1String("\r\n");
        }
        spool_ += QLatin1Char('\f');
        rows_.assign(size_t(pageLength_), QString());
    }

    bool FinishDocument() override
    {
        QByteArray text = spool_.toUtf8();
        spool_.clear();
        return DosWriteFileAtomic(file_.c_str(), text.constData(), size_t(text.size()));
    }

    std::string FailureText() const override { return FileFailureText(file_); }

    void CancelDocument() override { spool_.clear(); }

    POINT PhysicalPageSize() override { return {kPageWidth, pageLength_}; }

private:
    std::string file_;
    int pageLength_;
    std::vector<QString> rows_;
    QString spool_;
};

} // namespace

std::unique_ptr<PrinterDC> MakeTtyPrinter(const char*, const char* port)
{
    std::optional<std::string> file = PortFile(port, ".PRN");
    if (!file)
        return nullptr;
    return std::make_unique<TtyPrinter>(*file, ConfiguredPageLength());
}
