// The separator that a control's "sepwidth" asks for, beside it in a horizontal layout: dragging
// it sets the control's width (on the control's left for a negative sepwidth, else on its right),
// never more than its row can give without squeezing the others below their least.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class SplitHandle : public QWidget {
    Q_OBJECT
public:
    using Resize = std::function<void(int width, bool finished)>;

    SplitHandle(QWidget* target, bool onLeft, int thickness, Resize resize, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int WidthFor(int globalX) const;
    // The widest the target may be in its row now.
    int Room() const;

    QPointer<QWidget> m_target;
    bool m_onLeft;
    Resize m_resize;
    bool m_dragging = false;
    int m_startX = 0;
    int m_startWidth = 0;
};
