/*
 * Shows a table's two code pages in a pair of lists and reports the user's changes. Each entry
 * keeps its CodePage as an int, which Select looks up and PageOf turns back. Show sets both lists
 * from the table under the showing_ flag, so that Changed is emitted for other changes and not for
 * these.
 */
#include "code_page_lists.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

using verbena::CodePage;

constexpr CodePage kPages[] = {CodePage::None, CodePage::Windows1250, CodePage::Iso88592,
                               CodePage::Utf8};

QComboBox* PageList(QWidget* parent, const char* name, const QString& hint)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(hint);
    for (CodePage page : kPages) {
        const std::string_view text = verbena::CodePageName(page);
        // The name is a string_view, which need not end in a zero, so its length is passed along.
        list->addItem(page == CodePage::None
                          ? QStringLiteral("(brak)")
                          : QString::fromLatin1(text.data(), static_cast<int>(text.size())),
                      static_cast<int>(page));
    }
    return list;
}

CodePage PageOf(const QComboBox* list)
{
    return static_cast<CodePage>(list->currentData().toInt());
}

void Select(QComboBox* list, CodePage page)
{
    // A page that is not in kPages gives -1, which leaves the list with no selection.
    list->setCurrentIndex(list->findData(static_cast<int>(page)));
}

} // namespace

TCodePageLists::TCodePageLists(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CodePages"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(4);
    ZKodowaniaLabel = new QLabel(QStringLiteral("Z kodowania"), this);
    ZKodowaniaLabel->setObjectName(QStringLiteral("ZKodowaniaLabel"));
    ZKodowania =
        PageList(this, "ZKodowania", QStringLiteral("Kodowanie plików, które tablica czyta"));
    NaKodowanieLabel = new QLabel(QStringLiteral("Na kodowanie"), this);
    NaKodowanieLabel->setObjectName(QStringLiteral("NaKodowanieLabel"));
    NaKodowanie =
        PageList(this, "NaKodowanie", QStringLiteral("Kodowanie plików, które tablica pisze"));
    ZKodowaniaLabel->setBuddy(ZKodowania);
    NaKodowanieLabel->setBuddy(NaKodowanie);
    layout->addWidget(ZKodowaniaLabel);
    layout->addWidget(ZKodowania, 1);
    layout->addSpacing(8);
    layout->addWidget(NaKodowanieLabel);
    layout->addWidget(NaKodowanie, 1);
    for (QComboBox* list : {ZKodowania, NaKodowanie}) {
        // Either list reports both pages, read from the lists at that moment.
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (!showing_)
                emit Changed(From(), To());
        });
    }
    // Starts with both lists disabled; it needs the lists to exist.
    Show(nullptr);
}

void TCodePageLists::Show(const verbena::T_KArr* table)
{
    // setCurrentIndex emits currentIndexChanged at once, so the flag must be up before the first
    // Select and come down after the last.
    showing_ = true;
    // Without a table both lists stand at "(brak)".
    Select(ZKodowania, table ? table->FromPage : CodePage::None);
    Select(NaKodowanie, table ? table->ToPage : CodePage::None);
    // A built-in table's pages are shown but stay locked.
    const bool editable = table && table->Builtin == verbena::BuiltinTable::None;
    ZKodowania->setEnabled(editable);
    NaKodowanie->setEnabled(editable);
    showing_ = false;
}

CodePage TCodePageLists::From() const
{
    return PageOf(ZKodowania);
}

CodePage TCodePageLists::To() const
{
    return PageOf(NaKodowanie);
}
