// Inside USER's window files only: the Qt widgets behind a window. A top-level window is a
// frame widget holding the menu bar and a painting widget; a child is a painting widget or a
// native control. Each widget that stands for a window carries its handle as a property.
#pragma once

#include "platform/user/qt/window_records.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace plat {

// ---- Widgets ----------------------------------------------------------------------------

const char* const handleProperty = "veldramWindow";

// The client area of a window that paints itself through the platform: it shows the
// backing image and turns mouse input into messages.
class PaintWidget : public QWidget {
public:
    PaintWidget(HWND h, QWidget* parent) : QWidget(parent), hwnd(h)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
        setProperty(handleProperty, QVariant::fromValue<quintptr>(HandleValue(h)));
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        WindowRec* w = Find(hwnd);
        QPainter p(this);
        if (w && !w->image.isNull()) {
            EndPainting(w->image);
            const qreal scale = w->image.devicePixelRatio();
            // One copy for each rectangle of the region, clipped to it: under a clip of many
            // rectangles (the widget less its opaque children, what a closed dialog uncovered)
            // Qt's raster engine takes its general path, which starts a pool of threads for
            // the rows of a large copy.
            for (const QRect& r : e->region()) {
                p.setClipRect(r);
                p.drawImage(QRectF(r), w->image, QRectF(QPointF(r.topLeft()) * scale, QSizeF(r.size()) * scale));
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e, WM_LBUTTONDBLCLK); }

private:
    void Mouse(QMouseEvent* e, UINT message)
    {
        QPoint p = e->position().toPoint();
        PostMessage(hwnd, message, 0, LPARAM(MAKELONG(WORD(p.x()), WORD(p.y()))));
    }
    HWND hwnd;
};

// A top-level window: the menu bar above the client area. Closing it from the desktop
// becomes SC_CLOSE in the queue; the program decides.
class FrameWidget : public QWidget {
public:
    explicit FrameWidget(HWND h) : hwnd(h)
    {
        setProperty(handleProperty, QVariant::fromValue<quintptr>(HandleValue(h)));
    }
    bool closing = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (closing) {
            e->accept();
            return;
        }
        e->ignore();
        if (IsWindowEnabled(hwnd))
            PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange)
            if (WindowRec* w = Find(hwnd))
                w->iconic = (windowState() & Qt::WindowMinimized) != 0;
        QWidget::changeEvent(e);
    }
    void moveEvent(QMoveEvent*) override
    {
        if (WindowRec* w = Find(hwnd)) {
            QPoint p = pos(); // where move() put it, whatever frame the desktop adds
            int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
            w->rect.left = p.x() - w->frame.left;
            w->rect.top = p.y() - w->frame.top;
            w->rect.right = w->rect.left + cx;
            w->rect.bottom = w->rect.top + cy;
        }
    }

private:
    HWND hwnd;
};

} // namespace plat
