#pragma once
// Verbena's own pictures, drawn with QPainter: the two clickable pictures of the main window
// (convert and de-convert) and the program icon.
#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

enum class TPictureKind { Konvert, DeKonvert };

QPixmap DrawPicture(TPictureKind kind, QSize size);
QIcon VerbenaIcon();

// A picture that reacts to clicks; it is stretched over its whole rectangle and drawn faded while
// disabled.
class TPicture : public QAbstractButton {
    Q_OBJECT
public:
    TPicture(TPictureKind kind, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {93, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPictureKind kind_;
};
