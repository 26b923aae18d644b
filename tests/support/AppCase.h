#pragma once

#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "data/DbConn.h"
#include "support/Gui.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFile>

#include <memory>

namespace tess {
namespace test {

// One case of the application's windows: the seams in test mode, ending the program
// recorded, and a fresh database on the shared connection whose program folder holds a
// tessaline.ini naming the backend under test.
struct AppCase
{
    std::unique_ptr<TestDatabase> db;

    void start(bool withDatabase = true)
    {
        startGuiCase();
        AppExit::startRecording();
        if (!withDatabase)
            return;
        db = std::make_unique<TestDatabase>(DbConn::shared());
        SingleInstance::setLockFilePath(dir() + QStringLiteral("/instance.lock"));
        Settings(db->programDir()).setValue(Settings::DatabaseBackend, backendName(db->backend()));
    }

    void end()
    {
        endGuiCase();
        AppExit::stopRecording();
        SingleInstance::setLockFilePath(QString());
        db.reset();
    }

    QString dir() const { return db->programDir(); }
    QString configPath() const { return ConfigFile::path(dir()); }

    QByteArray configBytes() const
    {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }

    // The visible top-level window of class T, or null.
    template <class T> static T *shownWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                return t;
        }
        return nullptr;
    }
};

} // namespace test
} // namespace tess
