// The look of the native controls and menus where Windows 3.x differs from Qt's Fusion style,
// which draws everything else: the grey of faces and windows; the focus shows always, not only
// after a keyboard focus change, as a dotted rectangle; check boxes and radio buttons are small;
// the default push button has a heavy black border; a focused drop-down list shows its text
// selected; the OEM arrows have heads; a menu item shows only a check mark when checked and
// nothing when not.
#include "platform/user/qt/window_records.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace plat {
namespace {

class WindowsLook final : public QProxyStyle {
public:
    WindowsLook() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    // The Windows 3.x colours. They come in through the style's polish of the desktop's palette
    // rather than as a palette set on the application: a set one gives every widget a copy of
    // its own, and Fusion, which keys its cache of drawn buttons by the palette copy, would
    // then keep one drawing for every button instead of one for each size and state.
    void polish(QPalette& palette) override
    {
        QProxyStyle::polish(palette);
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        palette.setColor(QPalette::Button, QColor(192, 192, 192));
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    }
    using QProxyStyle::polish;

    // Check boxes and radio buttons as Windows 3.x has them: a 12-pixel box or circle with four
    // pixels to the text, so the templates' short controls hold their texts.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return 12;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return 4;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // The OEM font's arrows (the keypad's m←→) as the raster font draws them, a shaft across the
    // cell with a head of two diagonals: the outline font's heads are a pixel or two at this size.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        const QChar left(0x2190), right(0x2192);
        if ((!text.contains(left) && !text.contains(right)) || !QFontInfo(painter->font()).fixedPitch()) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            return;
        }
        QString blanked = text;
        blanked.replace(left, QChar(' ')).replace(right, QChar(' '));
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, blanked, role);
        const QFontMetrics fm(painter->font());
        const QRect box = itemTextRect(fm, rect, flags, enabled, blanked);
        const int cell = fm.horizontalAdvance(QChar(' '));
        const int y = box.top() + fm.ascent() - (fm.xHeight() + 1) / 2;
        const int head = std::max(2, cell / 3);
        const QColor colour = palette.color(enabled ? QPalette::Active : QPalette::Disabled, role);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] != left && text[i] != right)
                continue;
            const int x0 = box.left() + i * cell, x1 = x0 + cell - 1;
            painter->fillRect(QRect(x0, y, cell, 1), colour);
            const int tip = text[i] == left ? x0 : x1, step = text[i] == left ? 1 : -1;
            for (int d = 1; d <= head; ++d) {
                painter->fillRect(QRect(tip + step * d, y - d, 1, 1), colour);
                painter->fillRect(QRect(tip + step * d, y + d, 1, 1), colour);
            }
        }
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            DrawFocusRect(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                DrawMenuItem(*item, painter, widget);
                return;
            }
        }
        if (element == CE_ComboBoxLabel) {
            const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            if (box && !box->editable && (box->state & State_HasFocus)) {
                DrawSelectedComboText(*box, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus)) {
            QStyleOption inner(*option);
            inner.state &= ~State_Selected;
            inner.rect = option->rect.adjusted(4, 4, -4, -4);
            DrawFocusRect(&inner, painter);
        }
        if (element == CE_PushButtonBevel) {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (button && (button->features & QStyleOptionButton::DefaultButton)) {
                painter->save();
                painter->setPen(Qt::NoPen);
                painter->setBrush(Qt::black);
                const QRect r = option->rect;
                // Two pixels of black all round, over the face's own outline.
                painter->drawRect(QRect(r.left(), r.top(), r.width(), 2));
                painter->drawRect(QRect(r.left(), r.bottom() - 1, r.width(), 2));
                painter->drawRect(QRect(r.left(), r.top(), 2, r.height()));
                painter->drawRect(QRect(r.right() - 1, r.top(), 2, r.height()));
                painter->restore();
            }
        }
    }

private:
    // Alternate pixels in the text's colour, one pixel inside the given rectangle's edge.
    static void DrawFocusRect(const QStyleOption* option, QPainter* painter)
    {
        const bool selected = option->state & State_Selected;
        QColor colour = option->palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        const QRect r = option->rect.adjusted(0, 0, -1, -1);
        for (int x = r.left(); x <= r.right(); x += 2) {
            painter->fillRect(QRect(x, r.top(), 1, 1), colour);
            painter->fillRect(QRect(x, r.bottom(), 1, 1), colour);
        }
        for (int y = r.top(); y <= r.bottom(); y += 2) {
            painter->fillRect(QRect(r.left(), y, 1, 1), colour);
            painter->fillRect(QRect(r.right(), y, 1, 1), colour);
        }
        painter->restore();
    }

    void DrawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const
    {
        QStyleOptionMenuItem plain(item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
        QProxyStyle::drawControl(CE_MenuItem, &plain, painter, widget);
        if (item.checkType == QStyleOptionMenuItem::NotCheckable || !item.checked)
            return;
        const bool selected = item.state & State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 2));
        const int cy = item.rect.center().y();
        const int x = item.rect.left() + 8;
        painter->drawPolyline(QPolygon({QPoint(x, cy), QPoint(x + 3, cy + 3), QPoint(x + 9, cy - 4)}));
        painter->restore();
    }

    void DrawSelectedComboText(const QStyleOptionComboBox& box, QPainter* painter, const QWidget* widget) const
    {
        const QRect field = subControlRect(CC_ComboBox, &box, SC_ComboBoxEditField, widget);
        painter->fillRect(field, box.palette.color(QPalette::Highlight));
        QStyleOptionComboBox selected(box);
        selected.palette.setColor(QPalette::ButtonText, box.palette.color(QPalette::HighlightedText));
        selected.palette.setColor(QPalette::Text, box.palette.color(QPalette::HighlightedText));
        QProxyStyle::drawControl(CE_ComboBoxLabel, &selected, painter, widget);
    }
};

} // namespace

QStyle* NewWindowsLook() { return new WindowsLook; }

} // namespace plat
