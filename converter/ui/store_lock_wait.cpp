/*
 * Asks whether to wait for a store lock held by another program, and then polls for it from a
 * timer in the event loop. Czekaj starts the polling, and each TryAgain either closes the dialog
 * or leaves the timer to try later. The store and the lock are kept by reference, so both must
 * outlive the dialog; on Accepted the caller's lock object is the one that holds.
 */
#include "store_lock_wait.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString StorePath(const verbena::StoreLocation& store)
{
    return QString::fromUtf8(store.Path().c_str());
}

} // namespace

TStoreLockWait::TStoreLockWait(verbena::StoreLocation& store, verbena::StoreLock& lock,
                               QWidget* parent)
    : QDialog(parent), store_(store), lock_(lock)
{
    setWindowTitle(QStringLiteral("Tablice konwersji"));
    setModal(true);
    Text = new QLabel(
        QStringLiteral("Tablice konwersji zmienia teraz inny program:\n%1\n\n"
                       "Poczekać, aż skończy? Edytor tablic otworzy się sam, gdy tylko będą "
                       "wolne.")
            .arg(StorePath(store)),
        this);
    Text->setWordWrap(true);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    Czekaj = buttons->addButton(QStringLiteral("Czekaj"), QDialogButtonBox::AcceptRole);
    Anuluj = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    Czekaj->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    connect(Czekaj, &QPushButton::clicked, this, &TStoreLockWait::CzekajClick);
    connect(Anuluj, &QPushButton::clicked, this, &QDialog::reject);
    timer_.setInterval(kRetryMs);
    connect(&timer_, &QTimer::timeout, this, &TStoreLockWait::TryAgain);
    // Every way of closing, Anuluj included, ends in finished, so no try can take the lock after
    // the dialog has closed.
    connect(this, &QDialog::finished, &timer_, &QTimer::stop);
}

void TStoreLockWait::CzekajClick()
{
    // Waiting can be started only once; from here the user can cancel or let it go on.
    Czekaj->setEnabled(false);
    Text->setText(QStringLiteral("Czekam, aż inny program skończy zmieniać tablice konwersji:\n"
                                 "%1\n\nEdytor tablic otworzy się sam, gdy tylko będą wolne.")
                      .arg(StorePath(store_)));
    // The timer starts before the first try because that try may close the dialog at once. In the
    // other order finished would come first and the timer would run on.
    timer_.start();
    TryAgain();
}

void TStoreLockWait::TryAgain()
{
    switch (store_.TryHold(lock_)) {
    case verbena::StoreLock::Attempt::Held:
        accept();
        break;
    case verbena::StoreLock::Attempt::Failed:
        reject();
        break;
    // Nothing to do: the timer is still running and calls again after kRetryMs.
    case verbena::StoreLock::Attempt::Busy:
        break;
    }
}
