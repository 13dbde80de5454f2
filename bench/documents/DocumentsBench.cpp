// Time to read a 10 MB Word document, a 10 MB RTF document and the same text as a plain-text file,
// as the import reads them (file to plain text). The documents are written here, without an
// office suite.
#include "bench/Corpus.h"
#include "bench/documents/DocumentWriter.h"
#include "platform/documents/DocumentReader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr std::size_t textSize = std::size_t(10) << 20;

// Word keeps runs that Windows-1252 can hold as 8-bit pieces and the rest as UTF-16; Latin-1
// without its control range is enough to choose here.
bool fitsEightBit(QStringView paragraph)
{
    for (QChar c : paragraph)
        if (c.unicode() >= 0x100 || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
    return true;
}

std::vector<docwriter::Piece> pieces(const QString& text)
{
    std::vector<docwriter::Piece> result;
    QString run;
    bool runIsEightBit = true;
    auto close = [&] {
        if (run.isEmpty())
            return;
        result.push_back(runIsEightBit ? docwriter::Piece::eightBit(run.toLatin1()) : docwriter::Piece::wide(run));
        run.clear();
    };
    for (QStringView paragraph : QStringTokenizer(text, u'\n')) {
        const bool eightBit = fitsEightBit(paragraph);
        if (eightBit != runIsEightBit)
            close();
        runIsEightBit = eightBit;
        run.append(paragraph).append(u'\r');
    }
    close();
    return result;
}

struct Files {
    QTemporaryDir folder;
    QString txt, rtf, doc;

    Files()
    {
        const std::string corpus = bench::makeCorpus(7, textSize);
        const QString text = QString::fromStdString(corpus);
        txt = write("text.txt", QByteArray::fromStdString(corpus));
        rtf = write("text.rtf", docwriter::rtfFile(text));
        doc = write("text.doc", docwriter::wordFile(pieces(text)));
    }

    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        return path;
    }
};

const Files& files()
{
    static const Files instance;
    return instance;
}

void read(benchmark::State& state, const QString& path)
{
    qsizetype characters = 0;
    for (auto _ : state) {
        const platform::DocumentText result = platform::readDocument(path);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        characters = result.text.size();
        benchmark::DoNotOptimize(result.text.constData());
    }
    const double megabytes = double(QFile(path).size()) / 1e6;
    state.counters["file MB"] = megabytes;
    state.counters["characters"] = double(characters);
    state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
}

void readTxt(benchmark::State& state) { read(state, files().txt); }
void readRtf(benchmark::State& state) { read(state, files().rtf); }
void readDoc(benchmark::State& state) { read(state, files().doc); }

} // namespace

BENCHMARK(readTxt)->Unit(benchmark::kMillisecond);
BENCHMARK(readRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(readDoc)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
