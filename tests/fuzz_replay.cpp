// Replays a fuzz target's seed corpus without libFuzzer: every file of the folders given is
// handed once to the target's entry function. A target that crashes or aborts on a seed fails
// the test run; so does a corpus folder without seeds, which would replay nothing.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Seeds are small; a larger file is no seed and is refused rather than read.
constexpr qint64 kMaxSeedBytes = 1 << 20;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        if (names.isEmpty()) {
            std::fprintf(stderr, "no seeds in %s\n", argv[i]);
            return 1;
        }
        for (const QString& name : names) {
            QFile seed(folder.filePath(name));
            if (!seed.open(QIODevice::ReadOnly) || seed.size() > kMaxSeedBytes) {
                std::fprintf(stderr, "cannot read the seed %s\n", qPrintable(seed.fileName()));
                return 1;
            }
            const QByteArray bytes = seed.readAll();
            std::printf("%s\n", qPrintable(seed.fileName()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   std::size_t(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%d seeds replayed\n", replayed);
    return 0;
}
