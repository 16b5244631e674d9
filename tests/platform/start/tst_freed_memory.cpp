// The allocator as both programs set it at their start: memory a thread frees stays for its next
// use (the window thread's up to 256 MB at the end of its heap, all of it but 64 MB going back
// beyond that; another thread's all of it), a block of 32 MB or more that no free memory holds is
// mapped of its own and goes back when freed, and a thread beside the window allocates from a heap
// of its own instead of waiting for the window thread's lock.

#include "support/ProgramStartTest.h"
#include "support/TestRunner.h"

#include <QByteArray>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace tst_freed_memory {

constexpr qint64 MiB = 1024 * 1024;

// The process's resident memory in bytes, counted page by page in its mappings. Page faults are
// no measure of it: where transparent huge pages are on, one fault maps 2 MB. It is read without
// the heap, whose free memory at its end an allocation here would change.
qint64 residentBytes()
{
    char text[4096];
    const int file = open("/proc/self/smaps_rollup", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    const ssize_t size = read(file, text, sizeof text - 1);
    close(file);
    if (size <= 0)
        return -1;
    text[size] = '\0';
    const char* rss = std::strstr(text, "\nRss:");
    return rss ? std::strtoll(rss + 5, nullptr, 10) * 1024 : -1;
}

// `mib` MB in blocks of 256 KB from the calling thread's heap, every page written, then freed in
// the order they were made (the last one, at the heap's end, joins all of them there); returns
// the MB of fresh pages the system provided meanwhile: what the process's resident memory grew
// by, what stayed of an earlier use being resident already.
qint64 writeAndFree(qint64 mib)
{
    constexpr qint64 block = 256 * 1024;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<char*> blocks;
    const qint64 before = residentBytes();
    if (before < 0)
        return -1;
    for (qint64 done = 0; done < mib * MiB; done += block) {
        auto* memory = static_cast<char*>(std::malloc(block));
        if (!memory)
            return -1;
        for (qint64 at = 0; at < block; at += page)
            memory[at] = 1;
        blocks.push_back(memory);
    }
    const qint64 fresh = (residentBytes() - before) / MiB;
    for (char* memory : blocks)
        std::free(memory);
    return fresh;
}

// The heaps glibc's allocator holds, as malloc_info() lists them.
int heapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const int heaps = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
    std::free(text);
    return heaps;
}

class TestFreedMemory : public orb::test::ProgramStartTest {
    Q_OBJECT

private Q_SLOTS:
    void freedMemoryServesTheNextUse_data()
    {
        QTest::addColumn<bool>("besideTheWindow");
        QTest::addColumn<qint64>("mib");
        QTest::addColumn<qint64>("keptMib");
        QTest::newRow("window's thread, 64 MB: all stay") << false << qint64(64) << qint64(64);
        QTest::newRow("window's thread, 200 MB: all stay") << false << qint64(200) << qint64(200);
        QTest::newRow("window's thread, 300 MB: 64 MB stay") << false << qint64(300) << qint64(64);
        QTest::newRow("thread beside it, 100 MB: all stay") << true << qint64(100) << qint64(100);
        QTest::newRow("thread beside it, 300 MB: all stay") << true << qint64(300) << qint64(300);
    }

    // The same amount written a second time takes what stayed of the first and fresh pages for
    // the rest. The window thread's heap starts without free memory at its end, so that its
    // first pass takes fresh pages only.
    void freedMemoryServesTheNextUse()
    {
        QFETCH(bool, besideTheWindow);
        QFETCH(qint64, mib);
        QFETCH(qint64, keptMib);
        qint64 first = -1;
        qint64 second = -1;
        const auto twice = [&] {
            first = writeAndFree(mib);
            second = writeAndFree(mib);
        };
        if (besideTheWindow) {
            std::thread beside(twice);
            beside.join();
        } else {
            malloc_trim(0);
            twice();
            QVERIFY2(first >= mib * 9 / 10, qPrintable(QStringLiteral("first pass: %1 MB fresh").arg(first)));
        }
        malloc_trim(0);
        const qint64 expected = mib - keptMib;
        QVERIFY2(second >= expected - mib / 10 && second <= expected + mib / 10,
                 qPrintable(QStringLiteral("second pass: %1 MB fresh, %2 expected").arg(second).arg(expected)));
    }

    void largeBlocksAreMappedOfTheirOwn_data()
    {
        QTest::addColumn<qint64>("mib");
        QTest::addColumn<bool>("ownMapping");
        QTest::newRow("16 MB from the heap") << qint64(16) << false;
        QTest::newRow("31 MB from the heap") << qint64(31) << false;
        QTest::newRow("32 MB mapped") << qint64(32) << true;
        QTest::newRow("100 MB mapped") << qint64(100) << true;
    }

    void largeBlocksAreMappedOfTheirOwn()
    {
        QFETCH(qint64, mib);
        QFETCH(bool, ownMapping);
        // No free memory at the heap's end: a block there would have been taken from it.
        malloc_trim(0);
        const qint64 before = qint64(mallinfo2().hblkhd);
        auto* memory = static_cast<char*>(std::malloc(size_t(mib * MiB)));
        QVERIFY(memory);
        memory[0] = 1;
        const qint64 during = qint64(mallinfo2().hblkhd);
        std::free(memory);
        QCOMPARE(during - before >= mib * MiB, ownMapping);
        // A mapped block goes back as it is freed.
        QCOMPARE(qint64(mallinfo2().hblkhd), before);
    }

    void aThreadBesideTheWindowHasAHeapOfItsOwn()
    {
        const int heapsBefore = heapCount();
        QVERIFY(heapsBefore >= 1);
        int heapsBeside = 0;
        std::thread beside([&heapsBeside] {
            void* memory = std::malloc(1024);
            heapsBeside = heapCount();
            std::free(memory);
        });
        beside.join();
        QVERIFY2(heapsBeside >= 2, qPrintable(QStringLiteral("%1 heaps while a second thread allocated")
                                                  .arg(heapsBeside)));
    }
};

ORB_GUILESS_TEST(TestFreedMemory)

} // namespace tst_freed_memory

#include "tst_freed_memory.moc"
