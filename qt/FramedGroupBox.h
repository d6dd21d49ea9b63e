// A group box that draws its title in the top frame line, so the frame and its rows take the
// height the skin gives the box: a titled box spends kTitledTop + kTitledBottom on itself, an
// untitled one kPlainInset on each side (skin pixels, grown with the form's scale).
#pragma once

#include <QGroupBox>

class FramedGroupBox : public QGroupBox {
public:
    static constexpr int kTitledTop = 22;
    static constexpr int kTitledBottom = 13;
    static constexpr int kPlainInset = 5;
    static constexpr int kSide = 7;
    static constexpr int kTitleIndent = 8;
    static constexpr int kTitleGap = 3;

    explicit FramedGroupBox(QWidget* parent) : QGroupBox(parent) {}

    void SetTitle(const QString& title);
    // Screen pixels per skin pixel (see FormScale).
    void SetScale(double scale);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void DropStyleMargins();
    void ApplyMargins();
    int Px(int skinPx) const;

    double m_scale = 1.0;
};
