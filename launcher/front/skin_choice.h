#pragma once
// The launcher's current skin number and skin options, and their six keys in the player
// profile file that the monitor reads too.

#include <QString>

#include "platform/result.h"

namespace launcher {

class SkinChoice {
public:
    // launcherFolder: the folder the profile file lies in.
    explicit SkinChoice(QString launcherFolder);

    int Number() const { return m_number; }               // 0..19
    const QString& Options() const { return m_options; }  // URL options of the current row

    // Makes number current and stores the row's six keys in the profile. A failed write fails
    // with "Unable to write to <file>" and the reason on the next line; the number and the
    // options are in effect all the same. Numbers outside the table are refused (nothing
    // changes).
    platform::Result SelectSkin(int number);

    // Takes the skin number from the profile. Nothing happens when the file is missing or
    // NumSkin is empty or outside 0..19; a value that is no whole number returns the
    // conversion message and leaves the number as it was. Nothing is written.
    platform::Result LoadSkin();

    QString ProfilePath() const;

private:
    platform::Result ApplySkin(bool writeProfile);

    QString m_launcherFolder;
    int m_number = 0;
    QString m_options;
};

}  // namespace launcher
