#pragma once
// The table editor changes the store only under its lock, and the window never waits for that
// lock in its own thread. When another program holds it, TStoreLockWait says so and offers to
// wait or to cancel: while it waits it tries the lock again several times a second, the window
// staying responsive, and it closes by itself (Accepted) once the lock is held.
#include <QDialog>
#include <QTimer>

#include "tables/store_location.h"

class QLabel;
class QPushButton;

class TStoreLockWait : public QDialog {
    Q_OBJECT
public:
    TStoreLockWait(verbena::StoreLocation& store, verbena::StoreLock& lock, QWidget* parent);

    QLabel* Text = nullptr;
    QPushButton* Czekaj = nullptr; // wait
    QPushButton* Anuluj = nullptr; // cancel

    // Starts waiting: the lock is tried at once and then every kRetryMs.
    void CzekajClick();
    // One try; Accepted once held, Rejected when the lock can no longer be taken at all.
    void TryAgain();
    bool Waiting() const { return timer_.isActive(); }

    static constexpr int kRetryMs = 100;

private:
    verbena::StoreLocation& store_;
    verbena::StoreLock& lock_;
    QTimer timer_;
};
