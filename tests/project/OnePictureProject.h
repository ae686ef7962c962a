#pragma once

#include "support/Sandbox.h"

#include <QByteArray>
#include <QString>

namespace parvell::test {

// A project of one picture whose options section ends with `optionLines`:
// what the tests of single option keys read and write.
inline QByteArray onePicture(const QByteArray& optionLines) {
    return "[Header]\r\nNumber=1\r\n[Files]\r\n0=/p/a.jpg\r\n[Options]\r\nShowSpeed=7\r\n" +
           optionLines;
}

// Those bytes as a project file in a fresh folder.
inline QString projectFile(const QByteArray& bytes, const QString& hint) {
    const QString path = freshDir(hint) + "/show.pvpr";
    writeFile(path, bytes);
    return path;
}

} // namespace parvell::test
