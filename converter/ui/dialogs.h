#pragma once
// Every modal question and dialog the windows open goes through TDialogs, so that the windows can
// be driven without anybody at the keyboard. TQtDialogs is the real one.
#include <QMessageBox>
#include <QString>
#include <optional>

class QDialog;
class QWidget;

// The answer Enter gives to a question: No where Yes would lose what cannot be had back.
enum class TDefaultAnswer { Yes, No };

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // A Yes/No message box; true when the user picks Yes. Enter picks defaultAnswer.
    virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text,
                          QMessageBox::Icon icon,
                          TDefaultAnswer defaultAnswer = TDefaultAnswer::Yes) = 0;
    // A message box with an OK button.
    virtual void Message(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::Icon icon) = 0;
    // The name typed into a fresh TDName, or none when the user cancelled.
    virtual std::optional<QString> AskTableName(QWidget* parent) = 0;
    // A file to open (it and its directory must exist) or to save (asking before an existing file
    // is overwritten); an empty text when the user cancelled. filter reads "Caption|*.ext".
    virtual QString OpenFileName(QWidget* parent, const QString& filter,
                                 const QString& defaultExt) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& filter,
                                 const QString& defaultExt) = 0;
    // Shows a dialog modally and returns its result code.
    virtual int Exec(QDialog& dialog) = 0;
};

class TQtDialogs : public TDialogs {
public:
    bool AskYesNo(QWidget* parent, const QString& title, const QString& text,
                  QMessageBox::Icon icon,
                  TDefaultAnswer defaultAnswer = TDefaultAnswer::Yes) override;
    void Message(QWidget* parent, const QString& title, const QString& text,
                 QMessageBox::Icon icon) override;
    std::optional<QString> AskTableName(QWidget* parent) override;
    QString OpenFileName(QWidget* parent, const QString& filter,
                         const QString& defaultExt) override;
    QString SaveFileName(QWidget* parent, const QString& filter,
                         const QString& defaultExt) override;
    int Exec(QDialog& dialog) override;
};
