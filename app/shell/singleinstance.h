#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One running copy per user: the first copy holds a lock file in the user's runtime folder
// for its whole life. A lock left by a copy that crashed is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    bool anotherIsRunning() const { return !m_held; }

    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
