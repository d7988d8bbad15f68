// Values of the per-user settings store as the text they stand for. The store file
// (INI form) reads an unquoted value with commas as a list of texts, so "0,6" or a
// path typed into the file by hand would otherwise read as nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace SettingText {

inline QString Of(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

} // namespace SettingText
