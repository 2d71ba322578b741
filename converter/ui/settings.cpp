/*
 * Reads and writes typed settings on top of QSettings, addressing each value by section and name.
 * The flag methods keep to the number format of the integer methods, so either can read what the
 * other wrote. TRegistry only borrows the QSettings object, which must outlive it.
 */
#include "settings.h"

std::unique_ptr<QSettings> TRegistry::Open(const QString& iniPath)
{
    if (!iniPath.isEmpty())
        return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Koralin"), QStringLiteral("Verbena"));
}

namespace {
// QSettings takes the part before the slash as the INI group: "Main" and "Top" give the key "Top"
// under [Main].
QString Key(const QString& section, const QString& name)
{
    return section + QLatin1Char('/') + name;
}
} // namespace

int TRegistry::ReadInteger(const QString& section, const QString& name, int def) const
{
    const QVariant value = settings_.value(Key(section, name));
    if (!value.isValid())
        return def;
    // Goes through text so that a hand-edited value is checked as well: " 12 " reads as 12, while
    // "abc", an empty text or a number too large for int gives def.
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : def;
}

bool TRegistry::ReadBool(const QString& section, const QString& name, bool def) const
{
    // Any number but 0 counts as true. A word such as "true" is not a number and gives def.
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

QString TRegistry::ReadString(const QString& section, const QString& name, const QString& def) const
{
    const QVariant value = settings_.value(Key(section, name));
    return value.isValid() ? value.toString() : def;
}

void TRegistry::WriteInteger(const QString& section, const QString& name, int value)
{
    settings_.setValue(Key(section, name), QString::number(value));
}

void TRegistry::WriteBool(const QString& section, const QString& name, bool value)
{
    settings_.setValue(Key(section, name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegistry::WriteString(const QString& section, const QString& name, const QString& value)
{
    settings_.setValue(Key(section, name), value);
}
