#include "widgets/jpeg.h"

#include "widgets/failure_report.h"

#include <QFile>
#include <QResource>
#include <QSysInfo>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace zw {

namespace {

struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
    int warnings = 0;
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    // A warning (level -1) means damaged data, for instance a file cut short: libjpeg would
    // fill the rest with grey. A picture shown at the contest must be whole.
    if (level < 0)
        ++reinterpret_cast<ErrorManager*>(info->err)->warnings;
}

} // namespace

namespace {

// Runs libjpeg on the bytes into the picture (without one, it reads the size alone); false with
// the reason when the data is damaged.
// The C++ objects it fills are reached through references, so the longjmp of the error
// handler leaves none of them half-built in this frame.
bool runDecoder(const QByteArray& bytes, QImage* image, QSize& size, QString& reason) {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;

    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        reason = QString::fromLocal8Bit(errors.message);
        return false;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    size = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    if (!image) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    // Straight into the layout the widgets paint from (0xffRRGGBB words), with no conversion
    // pass and no second copy of the picture.
    info.out_color_space =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);

    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const int warnings = errors.warnings;
    jpeg_destroy_decompress(&info);
    if (warnings > 0) {
        reason = QStringLiteral("the data is incomplete");
        return false;
    }
    return true;
}

void checkNotEmpty(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw Failure(QStringLiteral("JPEG picture is empty"));
}

[[noreturn]] void damaged(const QString& reason) {
    throw Failure(QStringLiteral("JPEG picture is damaged: %1").arg(reason));
}

// The bytes of an embedded picture, in place where the resource is stored uncompressed.
QByteArray resourceBytes(const QString& resourcePath) {
    const QResource resource(resourcePath);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Picture %1 is missing").arg(resourcePath));
    return file.readAll();
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes) {
    checkNotEmpty(bytes);
    QImage image;
    QSize size;
    QString reason;
    if (!runDecoder(bytes, &image, size, reason))
        damaged(reason);
    return image;
}

QSize jpegSize(const QByteArray& bytes) {
    checkNotEmpty(bytes);
    QSize size;
    QString reason;
    if (!runDecoder(bytes, nullptr, size, reason))
        damaged(reason);
    return size;
}

namespace {

// One embedded picture: decoded, failed, or still being decoded.
struct DecodedPicture {
    bool done = false;
    QImage image;
    std::exception_ptr failure;
};

// The embedded pictures decoded or being decoded, each once. The pictures are part of the
// program and every one is kept by a widget for the whole run, so keeping them here as well
// costs nothing but a reference. The program's end waits for a thread still decoding.
struct DecodedPictures {
    std::mutex mutex;
    std::condition_variable decoded;
    std::unordered_map<QString, DecodedPicture> pictures; // its elements stay where they are
    std::vector<std::thread> decoders;

    DecodedPictures() = default;
    DecodedPictures(const DecodedPictures&) = delete;
    DecodedPictures& operator=(const DecodedPictures&) = delete;
    ~DecodedPictures() {
        for (std::thread& decoder : decoders)
            decoder.join();
    }

    // Decodes the picture (outside the lock) and tells whoever waits for it.
    void decode(const QString& resourcePath, DecodedPicture& picture) {
        QImage image;
        std::exception_ptr failure;
        try {
            image = decodeJpeg(resourceBytes(resourcePath));
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        picture.image = image;
        picture.failure = failure;
        picture.done = true;
        decoded.notify_all();
    }
};

DecodedPictures& decodedPictures() {
    static DecodedPictures pictures;
    return pictures;
}

} // namespace

void decodeEmbeddedPicturesAhead(const QStringList& resourcePaths) {
    DecodedPictures& pictures = decodedPictures();
    std::vector<std::pair<QString, DecodedPicture*>> work;
    const std::lock_guard lock(pictures.mutex);
    for (const QString& path : resourcePaths)
        if (const auto [it, added] = pictures.pictures.try_emplace(path); added)
            work.emplace_back(path, &it->second);
    if (!work.empty())
        pictures.decoders.emplace_back([&pictures, work = std::move(work)] {
            for (const auto& [path, picture] : work)
                pictures.decode(path, *picture);
        });
}

QImage embeddedPicture(const QString& resourcePath) {
    DecodedPictures& pictures = decodedPictures();
    std::unique_lock lock(pictures.mutex);
    const auto [it, added] = pictures.pictures.try_emplace(resourcePath);
    DecodedPicture& picture = it->second;
    if (added) {
        // Asked for the first time: decoded here.
        lock.unlock();
        pictures.decode(resourcePath, picture);
        lock.lock();
    }
    pictures.decoded.wait(lock, [&picture] { return picture.done; });
    if (picture.failure)
        std::rethrow_exception(picture.failure);
    return picture.image;
}

QSize embeddedPictureSize(const QString& resourcePath) {
    return jpegSize(resourceBytes(resourcePath));
}

} // namespace zw
