#pragma once
// Verbena's settings: an INI file of organisation "Koralin", application "Verbena", with the groups
// "Main" and "Tables_Form". Every value is stored as text: integers in decimal, flags as "0" or
// "1". A value that is missing or is not a number reads as its default.
#include <QSettings>
#include <QString>
#include <memory>

class TRegistry {
public:
    // The user's settings file, or the INI file at iniPath when one is given.
    static std::unique_ptr<QSettings> Open(const QString& iniPath = QString());

    explicit TRegistry(QSettings& settings) : settings_(settings) {}

    int ReadInteger(const QString& section, const QString& name, int def) const;
    bool ReadBool(const QString& section, const QString& name, bool def) const;
    QString ReadString(const QString& section, const QString& name, const QString& def) const;

    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteBool(const QString& section, const QString& name, bool value);
    void WriteString(const QString& section, const QString& name, const QString& value);

private:
    QSettings& settings_;
};
