// Whether the texts of a dialog's controls show whole: each control is asked, through the
// widget that draws it, whether its text (and a button's icon) fits inside it. Used by the
// suites that own the dialog templates; WidgetOf also by the pixel tests of single controls,
// and TextContrast by those of readable texts.
#pragma once

#include "platform/windows.h"
#include "platform/kernel/wintypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace text_fit {

inline QWidget* WidgetOf(HWND hwnd)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->property("veldramWindow").value<quintptr>() == HandleValue(hwnd))
                return w;
    }
    return nullptr;
}

// A push button's face, its text and icon, lies inside the border: none of the text's black
// pixels or the icon's coloured ones within two pixels of the edge.
inline bool FaceInsideBorder(QPushButton* button)
{
    const QImage img = button->grab().toImage();
    auto ink = [](QColor c) {
        const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
        return hi < 48 || hi - lo > 96;
    };
    const int margin = 3;
    for (int y = 2; y < img.height() - 2; ++y) {
        for (int x = 2; x < img.width() - 2; ++x) {
            const bool edge = x < margin || y < margin || x >= img.width() - margin || y >= img.height() - margin;
            if (edge && ink(img.pixelColor(x, y)))
                return false;
        }
    }
    return true;
}

// The controls of the dialog whose text is cut, as "id: text" lines. Shows the dialog first: a
// list's viewport has its size only once laid out.
inline std::vector<std::string> CutTexts(HWND dialog)
{
    ShowWindow(dialog, SW_SHOW);
    QApplication::processEvents();
    std::vector<std::string> cut;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        QWidget* w = WidgetOf(child);
        if (!w)
            continue;
        bool fits = true;
        std::string text;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            text = b->text().toStdString();
            fits = FaceInsideBorder(b);
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            text = r->text().toStdString();
            fits = r->sizeHint().width() <= r->width();
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            text = c->text().toStdString();
            fits = c->sizeHint().width() <= c->width();
        } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            text = l->text().toStdString();
            const QFontMetrics fm(l->font());
            const QRect need = fm.boundingRect(QRect(0, 0, l->width(), 10000),
                                               int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
            fits = need.width() <= l->width() && need.height() <= l->height();
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            const QFontMetrics fm(list->font());
            // The text is indented by the item's focus margin on either side.
            const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            for (int i = 0; i < list->count(); ++i) {
                const QString item = list->item(i)->text();
                if (fm.horizontalAdvance(item) + margin > list->viewport()->width())
                    cut.push_back(std::to_string(GetDlgCtrlID(child)) + ": " + item.toStdString());
            }
            continue;
        } else {
            continue;
        }
        if (!fits)
            cut.push_back(std::to_string(GetDlgCtrlID(child)) + ": " + text);
    }
    return cut;
}

// The contrast ratio (1 to 21, as the accessibility guidelines define it) of a widget's text
// against its background, from its drawing: the background is its most common colour, the
// text the pixel that differs from it most. `inset` pixels of each edge (a field's frame) are
// left out.
inline double TextContrast(QWidget* widget, int inset = 0)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto luminance = [](QRgb p) {
        auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
    };
    std::map<QRgb, int> counts;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return 1.0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    const double lb = luminance(background);
    double best = 1.0;
    for (const auto& [pixel, count] : counts) {
        const double lp = luminance(pixel);
        best = std::max(best, (std::max(lb, lp) + 0.05) / (std::min(lb, lp) + 0.05));
    }
    return best;
}

} // namespace text_fit

