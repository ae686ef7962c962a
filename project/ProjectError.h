#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the project code: what() is the message text
// (UTF-8) that the window shows as it stands.
class TProjectError : public std::runtime_error {
public:
    explicit TProjectError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()) {}
};
