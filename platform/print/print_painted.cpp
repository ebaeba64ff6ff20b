// The printers that Qt paints: PDF files (QPdfWriter) and CUPS queues (QPrinter). They are
// the module PRINTERS.DRV, which print_module.cpp loads at the first print job that needs one,
// so that a program maps Qt's print support only when it prints.
//
// Both spool the same way: each page is a list of painting steps, replayed on the real device
// only at ENDDOC, so an aborted document never reaches the file or the queue (Qt cannot take
// back a CUPS job once painting has begun). Metrics come from the device itself before then.
#include "platform/print/qt/print_driver.h"
#include "platform/user/qt/window_records.h"
#include "platform/kernel/dos.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kPdfResolution = 300;
constexpr double kDefaultPoints = 12; // the 10-characters-per-inch face of a line printer
const char* const kFixedFamily = "DejaVu Sans Mono";
const char* const kVariableFamily = "DejaVu Sans";

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

class PaintedPrinter : public PrinterDC {
public:
    void DrawRectangle(int left, int top, int right, int bottom) override
    {
        if (!Drawing())
            return;
        QPen p = Pen();
        QBrush b = Brush(brush);
        QRect r(left, top, right - left - 1, bottom - top - 1);
        page_.push_back([=](QPainter& painter) {
            painter.setPen(p);
            painter.setBrush(b);
            painter.drawRect(r);
        });
    }

    void DrawLine(POINT from, POINT to) override
    {
        if (!Drawing())
            return;
        QPen p = Pen();
        page_.push_back([=](QPainter& painter) {
            painter.setPen(p);
            painter.drawLine(from.x, from.y, to.x, to.y);
        });
    }

    void FillRectangle(const RECT& r, HBRUSH b) override
    {
        if (!Drawing())
            return;
        QBrush fill = Brush(b);
        QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
        page_.push_back([=](QPainter& painter) { painter.fillRect(area, fill); });
    }

    void DrawText(int x, int y, const char* text, int count, UINT options, const RECT* clip) override
    {
        if (!Drawing() || !text || count < 0)
            return;
        QString s = plat::AnsiToQt(std::string(text, size_t(count)));
        QFont f = Realised();
        QFontMetrics fm(f, metricsDevice_);
        int width = fm.horizontalAdvance(s);
        int left = x;
        if ((textAlign & TA_CENTER) == TA_CENTER)
            left -= width / 2;
        else if (textAlign & TA_RIGHT)
            left -= width;
        int top = y;
        if ((textAlign & TA_BASELINE) == TA_BASELINE)
            top -= fm.ascent();
        else if (textAlign & TA_BOTTOM)
            top -= fm.height();
        QRect cell(left, top, width, fm.height());
        QRect box = clip ? QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top) : QRect();
        bool clipped = clip && (options & ETO_CLIPPED);
        bool fillBox = clip && (options & ETO_OPAQUE);
        bool fillCell = bkMode == OPAQUE;
        QColor ink = ToColor(textColor), paper = ToColor(bkColor);
        int baseline = top + fm.ascent();
        page_.push_back([=](QPainter& painter) {
            painter.save();
            if (clipped)
                painter.setClipRect(box);
            if (fillBox)
                painter.fillRect(box, paper);
            if (fillCell)
                painter.fillRect(cell, paper);
            painter.setFont(f);
            painter.setPen(ink);
            painter.drawText(left, baseline, s);
            painter.restore();
        });
    }

    SIZE MeasureText(const char* text, int count) override
    {
        QFontMetrics fm(Realised(), metricsDevice_);
        int width = text && count > 0 ? fm.horizontalAdvance(plat::AnsiToQt(std::string(text, size_t(count)))) : 0;
        return {width, fm.height()};
    }

    void Metrics(TEXTMETRIC& tm) override
    {
        QFont f = Realised();
        QFontMetrics fm(f, metricsDevice_);
        tm = TEXTMETRIC{};
        tm.tmHeight = fm.height();
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        tm.tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
        tm.tmExternalLeading = std::max(0, fm.leading());
        tm.tmAveCharWidth = fm.averageCharWidth();
        tm.tmMaxCharWidth = fm.maxWidth();
        tm.tmWeight = f.weight();
        tm.tmItalic = f.italic();
        tm.tmUnderlined = f.underline();
        tm.tmStruckOut = f.strikeOut();
        // The pitch bit is set for a variable-pitch font, as Windows has it.
        tm.tmPitchAndFamily = f.fixedPitch() ? 0 : 1;
        tm.tmCharSet = ANSI_CHARSET;
    }

    int DeviceCaps(int index) override
    {
        switch (index) {
        case HORZRES: return metricsDevice_->width();
        case VERTRES: return metricsDevice_->height();
        case LOGPIXELSX: return metricsDevice_->logicalDpiX();
        case LOGPIXELSY: return metricsDevice_->logicalDpiY();
        case BITSPIXEL: return 1;
        case PLANES: return 1;
        case NUMCOLORS: return 2;
        default: return 0;
        }
    }

protected:
    // The device that answers for metrics and page sizes until the document is rendered.
    QPagedPaintDevice* metricsDevice_ = nullptr;

    bool BeginDocument(const QString& name) override
    {
        name_ = name;
        pages_.clear();
        page_.clear();
        return true;
    }

    void EmitPage() override
    {
        pages_.push_back(std::move(page_));
        page_.clear();
    }

    void CancelDocument() override
    {
        pages_.clear();
        page_.clear();
    }

    POINT PhysicalPageSize() override
    {
        QRect sheet = metricsDevice_->pageLayout().fullRectPixels(metricsDevice_->logicalDpiY());
        return {sheet.width(), sheet.height()};
    }

    // Paints the spooled pages on a device that is set up like metricsDevice_, then forgets
    // them.
    bool Replay(QPagedPaintDevice& device)
    {
        QPainter painter;
        bool ok = painter.begin(&device);
        for (size_t i = 0; ok && i < pages_.size(); ++i) {
            if (i > 0)
                ok = device.newPage();
            for (auto& step : pages_[i])
                step(painter);
        }
        if (painter.isActive())
            ok = painter.end() && ok;
        pages_.clear();
        return ok;
    }

    const QString& DocumentName() const { return name_; }
    bool AnyPages() const { return !pages_.empty(); }

private:
    using Step = std::function<void(QPainter&)>;
    QString name_;
    std::vector<std::vector<Step>> pages_;
    std::vector<Step> page_;

    QPen Pen() const
    {
        if (!pen || pen->style == PS_NULL)
            return Qt::NoPen;
        return QPen(ToColor(pen->color), std::max(1, pen->width));
    }
    static QBrush Brush(const BrushObject* b)
    {
        if (!b || b->style == BS_NULL)
            return Qt::NoBrush;
        return QBrush(ToColor(b->color));
    }

    // The selected font as this device has it: any stock font is the device's own
    // fixed-pitch face; a created one is matched by face or pitch, with a positive height
    // being the whole cell and a negative one the character alone, as in Windows.
    QFont Realised() const
    {
        const int dpi = metricsDevice_->logicalDpiY();
        QFont q;
        if (!font || font->stock) {
            q.setFamily(QString::fromLatin1(kFixedFamily));
            q.setStyleHint(QFont::TypeWriter);
            q.setFixedPitch(true);
            q.setPixelSize(int(std::lround(kDefaultPoints * dpi / 72)));
            return q;
        }
        const LOGFONT& lf = font->logFont;
        bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH;
        if (lf.lfFaceName[0])
            q.setFamily(plat::AnsiToQt(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE))));
        else
            q.setFamily(QString::fromLatin1(fixed ? kFixedFamily : kVariableFamily));
        q.setStyleHint(fixed ? QFont::TypeWriter : QFont::AnyStyle);
        q.setFixedPitch(fixed);
        if (lf.lfWeight > 0)
            q.setWeight(QFont::Weight(std::clamp(lf.lfWeight, 1, 1000)));
        q.setItalic(lf.lfItalic);
        q.setUnderline(lf.lfUnderline);
        q.setStrikeOut(lf.lfStrikeOut);
        int pixels = int(std::lround(kDefaultPoints * dpi / 72));
        if (lf.lfHeight < 0) {
            pixels = -lf.lfHeight;
        } else if (lf.lfHeight > 0) {
            // Scale from a large size so the cell comes out at the height asked for.
            q.setPixelSize(1000);
            int cell = QFontMetrics(q, metricsDevice_).height();
            if (cell > 0)
                pixels = std::max(1, int(std::lround(lf.lfHeight * 1000.0 / cell)));
        }
        q.setPixelSize(pixels);
        if (lf.lfWidth > 0) {
            int natural = QFontMetrics(q, metricsDevice_).averageCharWidth();
            if (natural > 0 && natural != lf.lfWidth)
                q.setStretch(std::clamp(int(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
        }
        return q;
    }
};

// A sheet of the size the user's locale expects, as a printer set up there would have.
QPageSize LocalPaper()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                              : QPageSize(QPageSize::A4);
}

void SetUpPdf(QPdfWriter& writer)
{
    writer.setResolution(kPdfResolution);
    // A laser printer cannot print the outer quarter inch; neither do we.
    writer.setPageLayout(QPageLayout(LocalPaper(), QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                                     QPageLayout::Inch));
}

class PdfPrinter final : public PaintedPrinter {
public:
    explicit PdfPrinter(std::string file) : file_(std::move(file)), measure_(QString())
    {
        SetUpPdf(measure_);
        metricsDevice_ = &measure_;
    }

protected:
    bool FinishDocument() override
    {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        bool ok;
        {
            QPdfWriter writer(&pdf);
            SetUpPdf(writer);
            writer.setTitle(DocumentName());
            writer.setCreator(QStringLiteral("Veldram"));
            ok = Replay(writer);
        }
        const QByteArray& bytes = pdf.data();
        return ok && DosWriteFileAtomic(file_.c_str(), bytes.constData(), size_t(bytes.size()));
    }

    std::string FailureText() const override { return FileFailureText(file_); }

private:
    std::string file_;
    QPdfWriter measure_; // never painted: it only answers for metrics
};

class CupsPrinter final : public PaintedPrinter {
public:
    explicit CupsPrinter(const QString& queue) : printer_(QPrinter::HighResolution)
    {
        printer_.setPrinterName(queue);
        metricsDevice_ = &printer_;
    }

protected:
    bool FinishDocument() override
    {
        if (!AnyPages())
            return true; // nothing to put on paper
        printer_.setDocName(DocumentName());
        return Replay(printer_);
    }

    std::string FailureText() const override
    {
        return "Cannot send the printout to the printer " + plat::QtToAnsi(printer_.printerName()) + ".";
    }

private:
    QPrinter printer_;
};

// Fonts and printers need the GUI application that the programs create at start.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

// The module's two entries, found by name (see print_module.cpp).
extern "C" [[gnu::visibility("default")]] PrinterDC* VeldramPdfPrinter(const char* file)
{
    if (!file || !HaveGuiApplication())
        return nullptr;
    return new PdfPrinter(file);
}

extern "C" [[gnu::visibility("default")]] PrinterDC* VeldramCupsPrinter(const char* device)
{
    if (!device || !*device || !HaveGuiApplication())
        return nullptr;
    QString queue = plat::AnsiToQt(device);
    if (QPrinterInfo::printerInfo(queue).isNull())
        return nullptr;
    return new CupsPrinter(queue);
}
