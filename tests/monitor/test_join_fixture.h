#pragma once
// A main window on a temporary game folder for the tests of joining and of the dialogs: the
// servers given in Vantor.ini, the game program a recording script, the game's and the mod's
// pictures in place, a recording prompter, no network, and Timer1 fired by hand.

#include <QApplication>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/forms/dialogs.h"
#include "monitor/forms/main.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_program.h"
#include "tests/support/recording_prompter.h"

namespace testsupport {

inline const QByteArray kGamePicture = "game picture";
inline const QByteArray kModPicture = "mod picture";

inline QByteArray ServersIni(const QList<QByteArray>& serverLines) {
    QByteArray ini = "[Halcyra.Servers]\r\n";
    for (int i = 0; i < serverLines.size(); ++i) {
        ini += monitor::kServerPlaces.Key(i + 1) + '=' + serverLines[i] + "\r\n";
    }
    return ini;
}

struct MonitorOnFolder {
    GameFolder folder;
    RecordingPrompter prompter;
    testsupport::ManualTimer* timer = nullptr;
    std::unique_ptr<monitor::TfrmMain> main;

    QString gameProgram = QStringLiteral("UnrealTournament.exe");  // relative to System/

    // serverLines empty: no Vantor.ini at all. gameProgram names the recording game program
    // (a native one such as "../System64/ut-bin-amd64"); prepare adds files before the window
    // is made, since the window detects the game build once.
    explicit MonitorOnFolder(const QList<QByteArray>& serverLines, bool withGame = true,
                             const QString& program = QStringLiteral("UnrealTournament.exe"),
                             const std::function<void(GameFolder&)>& prepare = {})
        : gameProgram(program) {
        if (!serverLines.isEmpty()) {
            folder.Write("Vantor.ini", ServersIni(serverLines));
        }
        folder.Write("..\\Help\\Logo.bmp", kGamePicture);
        folder.Write("..\\KV_Help\\Togo.bmp", kModPicture);
        if (withGame) {
            folder.Write(gameProgram, QByteArray());
            WriteRecordingProgram(GamePath());
        }
        if (prepare) {
            prepare(folder);
        }
        monitor::MonitorServices services;
        services.monitorFolder = folder.System();
        services.prompter = &prompter;
        services.endpoint = std::make_unique<testsupport::ScriptedEndpoint>();
        auto manualTimer = std::make_unique<testsupport::ManualTimer>();
        timer = manualTimer.get();
        services.timer1 = std::move(manualTimer);
        main = std::make_unique<monitor::TfrmMain>(std::move(services));
        main->show();
    }

    QString GamePath() const { return folder.Path(gameProgram); }

    void Select(int row) {
        main->ListView1()->clearSelection();
        main->ListView1()->topLevelItem(row)->setSelected(true);
    }

    bool IsMinimised() const { return main->isMinimized() || !main->isVisible(); }

    // The texts of a row of the main server list, caption first.
    QStringList RowTexts(int row) const {
        QStringList texts;
        const QTreeWidgetItem* item = main->ListView1()->topLevelItem(row);
        for (int column = 0; item != nullptr && column < 8; ++column) {
            texts.append(item->text(column));
        }
        return texts;
    }
};

}  // namespace testsupport
