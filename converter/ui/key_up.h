#pragma once
// The key-released events of the windows' controls. A release counts only when the key was pressed
// on the same control: the release of a key that closed a message box or a dialog (Enter answering
// a question, say) lands on whatever control has the focus afterwards, and must not start that
// control's command again.
#include <QObject>

class QWidget;

class TKeyUp : public QObject {
    Q_OBJECT
public:
    // Watches widget and every widget inside it (a grid's cell editor, say).
    explicit TKeyUp(QWidget* widget);

signals:
    void KeyUp(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);

    int pressed_ = 0;
};
