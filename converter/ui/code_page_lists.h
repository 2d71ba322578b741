#pragma once
// The table editor's two lists of the selected table's code pages, "Z kodowania" and
// "Na kodowanie": Windows-1250, ISO-8859-2, UTF-8 or none ("(brak)"). A table that names both is
// examined before it converts a file and makes the page's declaration follow its bytes.
#include <QWidget>

#include "tables/t_konv.h"

class QComboBox;
class QLabel;

class TCodePageLists : public QWidget {
    Q_OBJECT
public:
    explicit TCodePageLists(QWidget* parent = nullptr);

    // Shows the code pages of `table`; without one both lists are empty and disabled, and a
    // built-in table shows its own, which can't be changed.
    void Show(const verbena::T_KArr* table);
    verbena::CodePage From() const;
    verbena::CodePage To() const;

    QLabel* ZKodowaniaLabel;
    QComboBox* ZKodowania;
    QLabel* NaKodowanieLabel;
    QComboBox* NaKodowanie;

signals:
    // The user chose another code page in either list.
    void Changed(verbena::CodePage from, verbena::CodePage to);

private:
    bool showing_ = false;
};
