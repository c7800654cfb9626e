#pragma once

#include <QString>

// A small file system of its own (tmpfs) in a mount namespace private to the test process, for tests of a full disk
// and of files that cannot be written. Needs the right to mount (root, or a user namespace); available() says
// whether the machine gives it, and why not.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return m_mounted; }
    const QString& whyNot() const { return m_whyNot; }
    QString path(const QString& name) const;

    // Fills what space is left, so that the next write that needs a new page fails.
    void fill();
    // Gives back the space fill() took.
    void free();
    // Makes every file on it read-only, even for root.
    bool makeReadOnly();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};

// A folder shown at a second place through a bind mount, in the same private mount namespace as SmallDisk, until
// this object goes.
class BindMount
{
public:
    BindMount(const QString& folder, const QString& place);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool available() const { return m_mounted; }
    const QString& whyNot() const { return m_whyNot; }

private:
    QString m_place;
    QString m_whyNot;
    bool m_mounted = false;
};
