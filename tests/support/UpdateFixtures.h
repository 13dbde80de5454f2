// Shared by the tests of the update check and the About window: the main interface loaded with its
// deferred start-up run and its first idle period spent, so that nothing opens by itself later, and
// update information as a file would give it.
#pragma once

#include "core/update/CheckForUpdates.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/IdleTimer.h"
#include "support/Interface.h"

#include <QSettings>
#include <gtest/gtest.h>

inline LoadedInterface showInterfacePastStartUp()
{
    LoadedInterface ui = showMainInterface();
    platform::IdleTimer* idle = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (idle = ui.window->findChild<platform::IdleTimer*>()) != nullptr; }));
    if (idle)
        ui.controller->timerBeginsIdling(idle);
    return ui;
}

inline QVariantMap offeredVersion(const QVariant& version)
{
    return {{"versionNumber", version},
            {"downloadString", "https://example.org/quorvik"},
            {"titleMessage", "Quorvik is better"},
            {"newFeatures", QVariantList{"Faster cleaning", "Work sets remember the sender"}},
            {"bugFixes", QVariantList{"Printing of long lists"}}};
}

// Every test starts with nothing skipped.
inline void forgetSkippedVersion()
{
    QSettings().remove("skipVersion");
}
