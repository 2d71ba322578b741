/*
 * Turns the kinds and numbers reported by the core into Polish phrases for the windows.
 * PolishDamage words the state of a store file, and PolishFileError words a failed conversion or
 * write, adding the system's reason through PolishSystemError. The functions keep no state and
 * show nothing themselves; the caller places the returned text in its own message.
 */
#include "polish_texts.h"

#include <cerrno>

namespace {

struct SystemErrorText {
    int Error;
    const char* Text;
};

// Holds errno values together with the core's own codes for a pipe, a device and a socket. The
// search takes the first match, so a core code must differ from every errno value listed above it.
constexpr SystemErrorText kSystemErrors[] = {
    {ENOENT, "nie ma takiego pliku ani katalogu"},
    {EACCES, "brak uprawnień"},
    {EPERM, "operacja niedozwolona"},
    {EROFS, "system plików jest tylko do odczytu"},
    {ENOSPC, "brak miejsca na dysku"},
    {EDQUOT, "przekroczony przydział miejsca na dysku"},
    {EIO, "błąd wejścia-wyjścia"},
    {EFBIG, "plik jest za duży"},
    {EISDIR, "to jest katalog, nie plik"},
    {ENOTDIR, "część ścieżki nie jest katalogiem"},
    {EEXIST, "plik o tej nazwie już istnieje"},
    {ENAMETOOLONG, "nazwa jest za długa"},
    {ELOOP, "za dużo dowiązań symbolicznych"},
    {EMFILE, "za dużo otwartych plików"},
    {ENFILE, "za dużo otwartych plików w systemie"},
    {EXDEV, "plik leży w innym systemie plików"},
    {EBUSY, "zasób jest zajęty"},
    {ENOMEM, "za mało pamięci"},
    {EMSGSIZE, "tekst jest za długi"},
    {verbena::kIsFifoError, "to jest potok, nie zwykły plik"},
    {verbena::kIsDeviceError, "to jest urządzenie, nie zwykły plik"},
    {verbena::kIsSocketError, "to jest gniazdo, nie zwykły plik"},
};

} // namespace

QString PolishDamage(const verbena::StoreDamage& damage)
{
    using Kind = verbena::StoreDamage::Kind;
    // There is no default label, so a compiler that checks switches can point out a Kind added
    // later. None leaves the switch and yields a null string.
    switch (damage.What) {
    case Kind::None:
        break;
    case Kind::Empty:
        return QStringLiteral("jest pusty");
    case Kind::EndsBeforeTableCount:
        return QStringLiteral("kończy się przed liczbą tablic");
    case Kind::NotAStore:
        return QStringLiteral("to nie jest plik tablic konwersji (liczba tablic odczytana jako %1)")
            .arg(damage.Count);
    case Kind::PairCountOutOfRange:
        return QStringLiteral("tablica %1 ma niemożliwą liczbę par: %2")
            .arg(damage.Table)
            .arg(damage.Count);
    // Table is the table in which the file ends and Tables the number it should hold; both go into
    // the text in that order.
    case Kind::EndsInTable:
        return QStringLiteral(
                   "jest krótszy, niż podają jego liczniki: kończy się w tablicy %1 z %2")
            .arg(damage.Table)
            .arg(damage.Tables);
    case Kind::TextOutOfRange:
        return QStringLiteral("zawiera tekst o niemożliwej długości");
    case Kind::GoesOnAfterLastTable:
        return QStringLiteral("ciągnie się dalej za ostatnią tablicą");
    }
    return QString();
}

QString PolishSystemError(int error)
{
    for (const SystemErrorText& known : kSystemErrors) {
        // The table holds plain char literals with Polish letters, so they are decoded as UTF-8.
        if (known.Error == error)
            return QString::fromUtf8(known.Text);
    }
    // A code not in the table keeps its number, so the user can still report it: 9999 reads "błąd
    // systemu nr 9999".
    return QStringLiteral("błąd systemu nr %1").arg(error);
}

// Picks the phrase for the kind first and then appends the reason. Write with ENOSPC gives "nie
// udało się zapisać wyniku: brak miejsca na dysku"; with systemError 0 the phrase stands alone.
QString PolishFileError(verbena::FileError::Kind kind, int systemError)
{
    using Kind = verbena::FileError::Kind;
    QString what;
    switch (kind) {
    case Kind::Backup:
        what = QStringLiteral("nie udało się zrobić kopii zapasowej");
        break;
    case Kind::Write:
        what = QStringLiteral("nie udało się zapisać wyniku");
        break;
    case Kind::ReadOnly:
        what =
            QStringLiteral("plik jest tylko do odczytu (kopia zapasowa pozwoliłaby go zastąpić)");
        break;
    case Kind::NoDestinationName:
        what = QStringLiteral("w katalogu docelowym nie dało się nadać nazwy wynikowi");
        break;
    case Kind::NotEnoughMemory:
        what = QStringLiteral("za mało pamięci");
        break;
    case Kind::Endless:
        what = QStringLiteral("para tablicy wydłużałaby wiersz bez końca");
        break;
    case Kind::Changed:
        what = QStringLiteral("plik zmienił się w czasie konwersji");
        break;
    case Kind::Read:
        what = QStringLiteral("odczyt pliku nie powiódł się");
        break;
    case Kind::CantHold:
        what = QStringLiteral("plik zawiera znak, którego kodowanie docelowe nie ma");
        break;
    }
    // Zero means that there is no system reason to give. NotEnoughMemory is left out because
    // ENOMEM would only say the same again: "za mało pamięci: za mało pamięci".
    if (systemError != 0 && kind != Kind::NotEnoughMemory)
        what += QStringLiteral(": ") + PolishSystemError(systemError);
    return what;
}
