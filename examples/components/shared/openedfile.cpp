// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openedfile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace VantrelDemo;

namespace
{
// Reads a file the user named into memory as text, or says in words why it was refused.
// readOpenedFile() tests the path in stages: by stat, by fstat on the open descriptor, by the
// count of bytes read, then by decoding. The first stage that fails fills the refusal and returns
// with the text still empty. kindOf() and unreadable() word these refusals, and sizeInWords() puts
// the limit into them. filePaths() makes absolute paths out of command line arguments.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(VantrelDemo::OpenedFile)
};

// Owns one descriptor, so that each early return of readOpenedFile() closes it. Copying is deleted
// because two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Expects a mode that has already failed S_ISREG: what is not a folder, pipe or socket falls
// through to "device".
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return Texts::tr("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return Texts::tr("it is a pipe, not a file");
#ifdef S_ISSOCK
    if (S_ISSOCK(mode))
        return Texts::tr("it is a socket, not a file");
#endif
    return Texts::tr("it is a device, not a file");
}

QString unreadable(int error)
{
    return Texts::tr("it cannot be read (%1)").arg(qt_error_string(error));
}
}

QString VantrelDemo::sizeInWords(qint64 size)
{
    // Integer division rounds down, so 1536 KB reads "1 MB"; 300 bytes would give 0 and is raised
    // to "1 KB".
    if (size >= 1024 * 1024)
        return Texts::tr("%1 MB").arg(size / (1024 * 1024));
    return Texts::tr("%1 KB").arg(qMax<qint64>(1, size / 1024));
}

OpenedFile VantrelDemo::readOpenedFile(const QString &path, qint64 maxSize)
{
    OpenedFile file;
    file.name = QFileInfo(path).fileName();
    // fileName() is empty for a path that ends in a slash; the whole path then stands in for the
    // name.
    if (file.name.isEmpty())
        file.name = QDir::toNativeSeparators(path);
    const QByteArray encoded = QFile::encodeName(path);
    const auto tooLarge = [&file, maxSize] {
        file.refusal = Texts::tr("it is larger than %1").arg(sizeInWords(maxSize));
        return file;
    };

    // Looked at before it is opened: opening a device can have effects of
    // its own (a tape rewinds), and reading a pipe waits for a writer.
    struct stat before;
    if (::stat(encoded.constData(), &before) != 0) {
        file.refusal = errno == ENOENT ? Texts::tr("there is no such file") : unreadable(errno);
        return file;
    }
    if (!S_ISREG(before.st_mode)) {
        file.refusal = kindOf(before.st_mode);
        return file;
    }
    if (before.st_size > maxSize)
        return tooLarge();
        // Without blocking, and checked again once open: a pipe put in its
        // place meanwhile is refused rather than waited on.
#ifdef Q_OS_WIN
    // Windows keeps no pipes among the files of a folder; read as bytes.
    const Descriptor fd(::open(encoded.constData(), O_RDONLY | O_BINARY));
#else
    const Descriptor fd(::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
#endif
    if (fd.get() < 0) {
        file.refusal = unreadable(errno);
        return file;
    }
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0) {
        file.refusal = unreadable(errno);
        return file;
    }
    if (!S_ISREG(opened.st_mode)) {
        file.refusal = kindOf(opened.st_mode);
        return file;
    }
    // One byte more than allowed tells a file that grew past the bound.
    QByteArray data;
    // The size found is only a first guess. With maxSize 10 and a file of 4 bytes the buffer
    // starts at 5, and the spare byte lets read() report the end without growing it. If the file
    // keeps giving data, the buffer goes from 5 to 10 to 11, and 11 bytes read means refusal.
    data.resize(qsizetype(qMin<qint64>(opened.st_size, maxSize) + 1));
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + got, size_t(data.size() - got));
        // A signal came before any byte was read: the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.refusal = unreadable(errno);
            return file;
        }
        if (n == 0)
            break;
        got += n;
        if (got == data.size() && got <= maxSize)
            data.resize(qMin<qsizetype>(data.size() * 2, qsizetype(maxSize) + 1));
    }
    if (got > maxSize)
        return tooLarge();
    data.truncate(got);

    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        file.refusal = Texts::tr("it is not text in UTF-8");
        return file;
    }
    // NUL is valid UTF-8, so the decoder lets it through and it needs this test of its own.
    if (text.contains(QChar(0))) {
        file.refusal = Texts::tr("it is not a text file");
        return file;
    }
    file.text = text;
    return file;
}

QStringList VantrelDemo::filePaths(const QStringList &arguments, const QString &workingDirectory)
{
    const QDir base(workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory);
    QStringList paths;
    for (const QString &argument : arguments) {
        // An empty argument would resolve to the base folder itself, so it is dropped.
        if (!argument.isEmpty())
            paths.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return paths;
}
