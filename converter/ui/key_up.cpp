/*
 * Filters the key events of a widget and its descendants and reports a release that follows a
 * press of the same key; events are passed on, so the widgets still handle them.
 */
#include "key_up.h"

#include <QKeyEvent>
#include <QWidget>

TKeyUp::TKeyUp(QWidget* widget) : QObject(widget)
{
    Watch(widget);
}

void TKeyUp::Watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            Watch(child);
    }
}

bool TKeyUp::eventFilter(QObject*, QEvent* event)
{
    // A cell editor that a grid opens later is watched as soon as it is made.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            Watch(child);
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                pressed_ = key->key();
            } else {
                const bool pressedHere = pressed_ == key->key();
                // Cleared before the signal: a release that the widget ignores goes on to its
                // parent, also watched, and would otherwise be reported twice.
                pressed_ = 0;
                if (pressedHere)
                    emit KeyUp(key->key());
            }
        }
    }
    return false;
}
