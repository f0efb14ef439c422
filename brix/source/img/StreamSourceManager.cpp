// libjpeg source manager over io::InputStream.
#include <img/StreamSourceManager.h>

#include <io/InputStream.h>

#include <jerror.h>

namespace img
{

namespace
{

// The stream's read with every exception caught: -1 when it failed.
int readStream(io::InputStream* stream, JOCTET* buffer, int count)
{
    // Every exception becomes -1, which fillInputBuffer turns into a libjpeg error exit instead of
    // unwinding through libjpeg frames.
    try
    {
        return stream->read(reinterpret_cast<char*>(buffer), count);
    }
    catch (...)
    {
        return -1;
    }
}

} // namespace

void StreamSourceManager::install(j_decompress_ptr info, io::InputStream* stream)
{
    // Both blocks come from libjpeg's permanent pool, so they live until the decompressor is
    // destroyed and are never freed here. The casts of info->src back to the manager rely on
    // source sitting at the start of the struct.
    StreamSourceManager* manager = static_cast<StreamSourceManager*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(StreamSourceManager)));
    manager->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, BUFFER_SIZE * sizeof(JOCTET)));
    manager->stream = stream;
    // Set until the first successful fill, to tell an empty stream from a truncated one.
    manager->startOfFile = TRUE;
    manager->source.init_source = initSource;
    manager->source.fill_input_buffer = fillInputBuffer;
    manager->source.skip_input_data = skipInputData;
    manager->source.resync_to_restart = jpeg_resync_to_restart;
    manager->source.term_source = termSource;
    manager->source.bytes_in_buffer = 0;
    manager->source.next_input_byte = nullptr;
    info->src = &manager->source;
}

void StreamSourceManager::initSource(j_decompress_ptr info)
{
    reinterpret_cast<StreamSourceManager*>(info->src)->startOfFile = TRUE;
}

boolean StreamSourceManager::fillInputBuffer(j_decompress_ptr info)
{
    StreamSourceManager* manager = reinterpret_cast<StreamSourceManager*>(info->src);
    int count = readStream(manager->stream, manager->buffer, BUFFER_SIZE);
    if (count < 0)
        ERREXIT(info, JERR_FILE_READ);
    // An empty stream is fatal. A later end of data only warns and supplies a two-byte
    // end-of-image marker, so decoding finishes with what was read.
    if (count == 0)
    {
        if (manager->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        manager->buffer[0] = 0xFF;
        manager->buffer[1] = JPEG_EOI;
        count = 2;
    }
    manager->source.next_input_byte = manager->buffer;
    manager->source.bytes_in_buffer = static_cast<size_t>(count);
    manager->startOfFile = FALSE;
    return TRUE;
}

void StreamSourceManager::skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Skips across refills. For example, with 10 bytes buffered and count 300, 10 are dropped, the
    // buffer is refilled, and the remaining 290 are taken from new data.
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        (*source->fill_input_buffer)(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

// The stream is not owned, so nothing is released.
void StreamSourceManager::termSource(j_decompress_ptr)
{
}

} // namespace img
