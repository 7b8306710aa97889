/*
 * Turns whatever the read callback delivers into one zlib stream: header, deflate data, Adler-32
 * trailer. BlockSource cuts the input, BlockDeflater compresses a block, and StreamTail writes the
 * results in input order. With more than one thread the blocks pass through BlockQueue to the
 * Workers, while reading and writing stay on the caller's thread. Both paths read one block ahead,
 * because the last block has to be marked before it is deflated. The queue's mutex guards the list
 * and the ready flags; a block's other fields belong to one thread at a time.
 */
#include "backup/parallel_deflate.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace brendok {

namespace {

// The farthest back a deflate match can reach, 2^15 bytes, in line with the 15 window bits given
// to deflateInit2. It is also the smallest block size, so one block is enough to fill the next
// block's dictionary.
constexpr std::size_t kWindow = 32768;

using Bytes = std::vector<unsigned char>;

// The caller fills input, dictionary and last before the push; the deflating thread then fills
// output, adler or error. The caller may look at those again only once waitFor has seen ready.
struct Block {
    Bytes input;
    Bytes dictionary; // the 32 KiB of input before this block
    bool last = false;
    Bytes output;
    // 1 is the Adler-32 of no bytes, the starting value adler32_combine expects of both sides.
    uLong adler = 1;
    bool ready = false;
    std::exception_ptr error;
};

// A raw deflate stream reused from block to block by one thread.
class BlockDeflater {
public:
    explicit BlockDeflater(int level) {
        // Negative window bits ask for raw deflate, without header or trailer, so that the outputs
        // of several blocks can be laid end to end. ZlibHeader and StreamTail::end supply the
        // wrapping once for the whole stream.
        if (deflateInit2(&m_z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib: deflateInit2 failed");
    }
    ~BlockDeflater() { deflateEnd(&m_z); }
    // zlib's internal state points back to its z_stream, so a copy at another address would not
    // work, and both objects would free the same state.
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    void run(Block& block) {
        // The reset keeps the allocated memory and the level but forgets the previous block. A
        // thread may have deflated any other block before this one, so history may come only from
        // the dictionary, which has to be set after the reset and before the first deflate call.
        deflateReset(&m_z);
        if (!block.dictionary.empty())
            deflateSetDictionary(&m_z, block.dictionary.data(),
                                 static_cast<uInt>(block.dictionary.size()));
        // deflateBound reckons with a single Z_FINISH; the 64 spare bytes leave room for the
        // marker of a sync flush. Should it still not fit, the loop below grows the buffer.
        block.output.resize(deflateBound(&m_z, static_cast<uLong>(block.input.size())) + 64);
        m_z.next_in = block.input.data();
        m_z.avail_in = static_cast<uInt>(block.input.size());
        std::size_t produced = 0;
        // Z_SYNC_FLUSH ends the output on a byte boundary without setting the final-block bit, so
        // the next block's output can follow directly. Z_FINISH on any but the last block would
        // make an inflater stop there.
        const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            // The pointer is set anew in each round because the resize below may have moved the
            // buffer; what was produced so far stays in front.
            m_z.next_out = block.output.data() + produced;
            m_z.avail_out = static_cast<uInt>(block.output.size() - produced);
            const int rc = deflate(&m_z, flush);
            produced = block.output.size() - m_z.avail_out;
            // Z_BUF_ERROR is not an error here: it means deflate could make no progress, and the
            // test below decides whether more room is needed.
            if (rc == Z_STREAM_ERROR)
                throw std::runtime_error("zlib: deflate failed");
            // A sync flush has no return code for being complete; output space left over is the
            // sign. Z_FINISH reports completion with Z_STREAM_END.
            const bool finished = block.last ? rc == Z_STREAM_END : m_z.avail_out > 0;
            if (finished)
                break;
            block.output.resize(block.output.size() * 2);
        }
        block.output.resize(produced);
        // The checksum covers the uncompressed input and starts afresh at 1, so blocks can be
        // summed on different threads and combined later.
        block.adler = adler32(1, block.input.data(), static_cast<uInt>(block.input.size()));
    }

private:
    z_stream m_z{};
};

// Blocks waiting for a worker, and blocks in flight in input order.
class BlockQueue {
public:
    // Does not wait when the list is long; DeflateOnWorkers limits how many blocks are out at
    // once.
    void push(const std::shared_ptr<Block>& block) {
        std::lock_guard guard(m_mutex);
        m_todo.push_back(block);
        m_work.notify_one();
    }
    // The next block to deflate; null once closed and drained.
    std::shared_ptr<Block> take() {
        std::unique_lock guard(m_mutex);
        // The condition is tested before sleeping and after each wake-up, so a push or close that
        // came earlier is not missed. After close, blocks still in the list are handed out first.
        m_work.wait(guard, [&] { return !m_todo.empty() || m_closed; });
        if (m_todo.empty())
            return nullptr;
        auto block = m_todo.front();
        m_todo.pop_front();
        return block;
    }
    void finish(Block& block) {
        std::lock_guard guard(m_mutex);
        // Setting the flag under the mutex keeps waitFor from missing the notification between its
        // test and its sleep, and makes the worker's writes to the block visible to the caller.
        block.ready = true;
        m_done.notify_all();
    }
    void waitFor(const Block& block) {
        std::unique_lock guard(m_mutex);
        m_done.wait(guard, [&] { return block.ready; });
    }
    void close() {
        std::lock_guard guard(m_mutex);
        m_closed = true;
        m_work.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Block>> m_todo;
    bool m_closed = false;
};

// Deflates blocks until the queue closes; an error stays with its block for the caller.
void Work(BlockQueue& queue, int level) {
    // Made at the first block, inside the try, so that a failing deflateInit2 is recorded in that
    // block. An exception leaving the thread function would end the program.
    std::unique_ptr<BlockDeflater> deflater;
    while (auto block = queue.take()) {
        try {
            if (!deflater)
                deflater = std::make_unique<BlockDeflater>(level);
            deflater->run(*block);
        } catch (...) {
            block->error = std::current_exception();
        }
        // Also reached after an error; without it the caller would wait for this block forever.
        queue.finish(*block);
    }
}

// The worker threads for one stream; they end with it, also when it ends by an error.
class Workers {
public:
    Workers(unsigned count, int level) {
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this, level] { Work(m_queue, level); });
    }
    // The queue must be closed before the joins, or idle workers would sleep on in take. Blocks
    // still queued are deflated before the threads end, also when the caller is leaving by an
    // exception.
    ~Workers() {
        m_queue.close();
        for (std::thread& t : m_threads)
            t.join();
    }
    // The running threads hold this object's address, so it must not be copied.
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    BlockQueue& queue() { return m_queue; }

private:
    BlockQueue m_queue;
    std::vector<std::thread> m_threads;
};

// Cuts the input into blocks, each carrying the window of input before it.
class BlockSource {
public:
    BlockSource(const ReadBytes& read, std::size_t blockBytes)
        : m_read(read), m_blockBytes(blockBytes) {}

    std::shared_ptr<Block> next() {
        auto block = std::make_shared<Block>();
        block->input.resize(m_blockBytes);
        std::size_t filled = 0;
        // A read may return fewer bytes than asked for; only 0 ends the input. After a short block
        // next() is called again, so `read` must be able to return 0 more than once.
        while (filled < m_blockBytes) {
            const std::size_t got = m_read(reinterpret_cast<char*>(block->input.data()) + filled,
                                           m_blockBytes - filled);
            if (got == 0)
                break;
            filled += got;
        }
        if (filled == 0)
            return nullptr;
        block->input.resize(filled);
        // The window saved from the previous block becomes this block's dictionary, empty for the
        // first one. It is then refilled from the end of this block: with 1 MiB blocks, their last
        // 32768 bytes.
        block->dictionary = std::move(m_window);
        const std::size_t keep = std::min(filled, kWindow);
        m_window.assign(block->input.end() - static_cast<std::ptrdiff_t>(keep), block->input.end());
        return block;
    }

private:
    const ReadBytes& m_read;
    std::size_t m_blockBytes;
    Bytes m_window;
};

std::string ZlibHeader(int level) {
    const unsigned cmf = 0x78; // deflate, 32 KiB window
    const unsigned flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned flg = flevel << 6;
    // The header read as a 16-bit big-endian number must be divisible by 31. For level 9, flg
    // starts at 192 and 30720 + 192 = 30912 leaves 5, so 26 is added, giving the bytes 78 DA. The
    // addition is at most 31 and stays within the low five bits.
    flg += 31 - (cmf * 256 + flg) % 31;
    return {static_cast<char>(cmf), static_cast<char>(flg)};
}

// The zlib trailer stores the high byte first. uLong may be wider than 32 bits; the low 32 are
// taken.
std::string BigEndian(uLong value) {
    return {static_cast<char>((value >> 24) & 0xFF), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// Writes finished blocks in input order and joins their check values.
class StreamTail {
public:
    StreamTail(const WriteBytes& write, const BytesDone& done) : m_write(write), m_done(done) {}

    // Must be called in input order, since both the output and the combined checksum depend on it.
    // A worker's error is rethrown here, on the caller's thread, before anything of that block is
    // written.
    void add(const Block& block) {
        if (block.error)
            std::rethrow_exception(block.error);
        m_write(reinterpret_cast<const char*>(block.output.data()), block.output.size());
        // The length that counts is that of the uncompressed input the second checksum covers, not
        // that of the output.
        m_adler = adler32_combine(m_adler, block.adler, static_cast<z_off_t>(block.input.size()));
        m_bytes += block.input.size();
        if (m_done)
            m_done(m_bytes);
    }
    void end() {
        // Empty input yields no block, so nothing has ended the deflate data. These two bytes are
        // a final block holding just its end code; the trailer after them is then 00 00 00 01.
        if (m_bytes == 0) {
            const char emptyFinalBlock[] = {0x03, 0x00};
            m_write(emptyFinalBlock, sizeof emptyFinalBlock);
        }
        const std::string trailer = BigEndian(m_adler);
        m_write(trailer.data(), trailer.size());
    }
    std::uint64_t bytes() const { return m_bytes; }

private:
    const WriteBytes& m_write;
    const BytesDone& m_done;
    uLong m_adler = 1;
    std::uint64_t m_bytes = 0;
};

std::uint64_t DeflateOnThisThread(BlockSource& source, StreamTail& tail, int level) {
    BlockDeflater deflater(level);
    auto block = source.next();
    while (block) {
        auto following = source.next();
        block->last = !following;
        deflater.run(*block);
        tail.add(*block);
        block = std::move(following);
    }
    return tail.bytes();
}

std::uint64_t DeflateOnWorkers(BlockSource& source, StreamTail& tail, const DeflateSettings& s) {
    Workers workers(s.threads, s.level);
    // Blocks are shared because on an error this list is destroyed before `workers`, while threads
    // may still be deflating blocks from it.
    std::deque<std::shared_ptr<Block>> inFlight;
    const std::size_t maxInFlight = 2 * std::size_t{s.threads};
    auto block = source.next();
    while (block) {
        auto following = source.next();
        // Has to be set before the push, since a worker may start on the block at once.
        block->last = !following;
        workers.queue().push(block);
        inFlight.push_back(block);
        // Waits for the oldest block even if later ones are done, which keeps the output in order.
        // With 2 threads the limit is 4: the fourth push waits for the first block and leaves
        // three out. The last block drains the whole list.
        while (!inFlight.empty() && (inFlight.size() >= maxInFlight || block->last)) {
            workers.queue().waitFor(*inFlight.front());
            tail.add(*inFlight.front());
            inFlight.pop_front();
        }
        block = std::move(following);
    }
    return tail.bytes();
}

} // namespace

std::uint64_t DeflateZlibStream(const ReadBytes& read, const WriteBytes& write,
                                const DeflateSettings& settings, const BytesDone& done) {
    const std::string header = ZlibHeader(settings.level);
    write(header.data(), header.size());
    // A smaller blockBytes is raised to 32768, because a dictionary is taken from one preceding
    // block alone.
    BlockSource source(read, std::max(settings.blockBytes, kWindow));
    StreamTail tail(write, done);
    if (settings.threads <= 1)
        DeflateOnThisThread(source, tail, settings.level);
    else
        DeflateOnWorkers(source, tail, settings);
    tail.end();
    return tail.bytes();
}

} // namespace brendok
