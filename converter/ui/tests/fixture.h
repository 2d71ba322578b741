#pragma once
// What the window tests share: a scripted stand-in for the message boxes and dialogs, a
// temporary settings file, table store and working directory, and a test of the main window over
// them.
#include "dialogs.h"
#include "file_controls.h"
#include "main_window.h"
#include "settings.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "tables/store_location.h"
#include "tables/t_konv.h"
#include "tables/tcstream.h"

struct Asked {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    TDefaultAnswer defaultAnswer = TDefaultAnswer::Yes;
};

// Answers every question from a script and records what was asked and shown.
class FakeDialogs : public TDialogs {
public:
    bool AskYesNo(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon,
                  TDefaultAnswer enterAnswer) override
    {
        questions.push_back({title, text, icon, enterAnswer});
        if (onQuestion)
            onQuestion();
        if (answers.empty())
            return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void Message(QWidget*, const QString& title, const QString& text,
                 QMessageBox::Icon icon) override
    {
        messages.push_back({title, text, icon, TDefaultAnswer::Yes});
    }
    std::optional<QString> AskTableName(QWidget*) override
    {
        ++namesAsked;
        if (names.empty())
            return std::nullopt;
        const bool typed = names.front().has_value();
        const QString name = typed ? *names.front() : QString();
        names.pop_front();
        if (!typed)
            return std::nullopt;
        return name;
    }
    QString OpenFileName(QWidget*, const QString& filter, const QString&) override
    {
        lastFilter = filter;
        return openName;
    }
    QString SaveFileName(QWidget*, const QString& filter, const QString&) override
    {
        lastFilter = filter;
        return saveName;
    }
    int Exec(QDialog& dialog) override
    {
        ++execs;
        return onExec ? onExec(dialog) : QDialog::Rejected;
    }

    std::deque<bool> answers;
    bool defaultAnswer = true;
    std::function<void()> onQuestion;
    std::vector<Asked> questions;
    std::vector<Asked> messages;
    std::deque<std::optional<QString>> names; // none: the user cancels
    int namesAsked = 0;
    QString openName, saveName, lastFilter;
    std::function<int(QDialog&)> onExec;
    int execs = 0;
};

// A temporary place with a settings file, a table store and a working directory, which is also
// the current directory while the fixture lives.
class Sandbox {
public:
    Sandbox() : previous_(QDir::currentPath())
    {
        EXPECT_TRUE(temp_.isValid());
        QDir(temp_.path()).mkpath(QStringLiteral("work"));
        QDir::setCurrent(Path(QStringLiteral("work")));
        settings = TRegistry::Open(Path(QStringLiteral("Verbena.ini")));
        location = verbena::StoreLocation(Bytes(Store()), Bytes(UserStore()));
    }
    ~Sandbox() { QDir::setCurrent(previous_); }

    QString Path(const QString& relative) const { return QDir(temp_.path()).filePath(relative); }
    QString Work(const QString& name = QString()) const
    {
        return name.isEmpty() ? Path(QStringLiteral("work")) : Path(QStringLiteral("work/") + name);
    }
    QString Store() const { return Path(QStringLiteral("Tablice konwersji.MV32Dta")); }
    // The user's own store, which no test makes unless it says so.
    QString UserStore() const
    {
        return Path(QStringLiteral("xdg/verbena/Tablice konwersji.MV32Dta"));
    }
    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

    void WriteStore(const verbena::T_Konv& set) const
    {
        ASSERT_EQ(verbena::SaveStoreFile(Bytes(Store()), set), "");
    }
    verbena::T_Konv ReadStore() const { return verbena::LoadStoreFile(Bytes(Store())); }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray SettingsText()
    {
        settings->sync();
        return ReadFile(Path(QStringLiteral("Verbena.ini")));
    }

    std::unique_ptr<QSettings> settings;
    // Where the windows read and save the tables: Store(), or UserStore() when that exists.
    verbena::StoreLocation location{std::string(), std::string()};

private:
    QTemporaryDir temp_;
    QString previous_;
};

// Names and pairs of a set, for comparing whole sets.
// A test of the main window in a sandbox: SetUp writes the store it needs, Open shows a window on
// it, Select picks files in its list by name.
class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<TMainWin> Open()
    {
        auto win = std::make_unique<TMainWin>(*box.settings, box.location, dialogs);
        win->show();
        return win;
    }

    void Select(TMainWin& win, const QStringList& names)
    {
        for (int r = 0; r < win.FileList->count(); ++r)
            win.FileList->item(r)->setSelected(names.contains(win.FileList->item(r)->text()));
    }

    Sandbox box;
    FakeDialogs dialogs;
};

inline std::vector<std::pair<std::string, std::vector<verbena::T_KonS>>>
Contents(const verbena::T_Konv& set)
{
    std::vector<std::pair<std::string, std::vector<verbena::T_KonS>>> out;
    for (int i = 0; i < set.Count(); ++i)
        out.emplace_back(set.Table(i).Name, set.Table(i).Pairs());
    return out;
}

// Texts in failure messages as text, not as arrays of 16-bit units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
