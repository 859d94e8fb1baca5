/*
 * Typed reads and writes all come down to texts in one QSettings object: booleans go through
 * integers, and integers through strings. Before QSettings is asked, StoredKey turns the caller's
 * section and key into the spelling already stored. Changes gather in memory until UpdateFile or
 * destruction.
 */
#include "platform/registry.h"

#include "platform/text_codec.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

// The name as stored when one of `names` matches it without regard to case.
QString MatchName(const QStringList& names, const QString& wanted) {
    // The first match wins; with no match the wanted name comes back, so a write creates it as the
    // caller spelled it.
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) return name;
    return wanted;
}

}  // namespace

TRegistryIniFile::TRegistryIniFile()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Quelba"), QStringLiteral("Quelba"))) {}

// Defined here because unique_ptr needs the complete QSettings type to delete it; that deletion
// writes pending changes.
TRegistryIniFile::~TRegistryIniFile() = default;

std::filesystem::path TRegistryIniFile::FilePath() const {
    return std::filesystem::path(QFile::encodeName(settings_->fileName()).toStdString());
}

// The section is resolved first, since childKeys() lists only the current group. endGroup() must
// follow, or later lookups would start inside this section. With "Main/Width" stored, "main" and
// "WIDTH" give "Main/Width", and a new "Height" gives "Main/Height".
QString TRegistryIniFile::StoredKey(std::string_view section, std::string_view key) const {
    const QString group = MatchName(settings_->childGroups(), ToQt(section));
    settings_->beginGroup(group);
    const QString name = MatchName(settings_->childKeys(), ToQt(key));
    settings_->endGroup();
    return group + QLatin1Char('/') + name;
}

bool TRegistryIniFile::ValueExists(std::string_view section, std::string_view key) const {
    if (section.empty() || key.empty()) return false;
    return settings_->contains(StoredKey(section, key));
}

std::string TRegistryIniFile::ReadString(std::string_view section, std::string_view key,
                                         std::string_view def) const {
    if (section.empty() || key.empty()) return std::string(def);
    const QVariant value = settings_->value(StoredKey(section, key));
    // Only an absent value gives the default; a stored empty text is returned as empty.
    if (!value.isValid()) return std::string(def);
    // An unquoted text with commas, as a hand-edited file may hold, reads as a list.
    if (value.userType() == QMetaType::QStringList)
        return FromQt(value.toStringList().join(QLatin1Char(',')));
    return FromQt(value.toString());
}

int32_t TRegistryIniFile::ReadInteger(std::string_view section, std::string_view key,
                                      int32_t def) const {
    if (!ValueExists(section, key)) return def;
    bool ok = false;
    // The whole trimmed text must be a decimal number that fits an int: " 12 " gives 12, while
    // "12a", "0x10", an empty text and 4294967296 give the default.
    const int value = ToQt(ReadString(section, key, "")).trimmed().toInt(&ok, 10);
    return ok ? static_cast<int32_t>(value) : def;
}

bool TRegistryIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TRegistryIniFile::WriteString(std::string_view section, std::string_view key,
                                   std::string_view value) {
    if (section.empty() || key.empty()) return false;
    settings_->setValue(StoredKey(section, key), ToQt(value));
    // True means the change was accepted in memory; a failure to write the file shows only in
    // UpdateFile.
    return true;
}

bool TRegistryIniFile::WriteInteger(std::string_view section, std::string_view key,
                                    int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool TRegistryIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteInteger(section, key, value ? 1 : 0);
}

bool TRegistryIniFile::UpdateFile() {
    // sync() also takes in changes that others made to the file.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}
