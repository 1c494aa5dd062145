#include "toolkit/jpeg.h"

#include "toolkit/failure.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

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

// Runs libjpeg on the bytes into the picture; false with the reason when the data is damaged.
// The C++ objects it fills are reached through references, so the longjmp of the error
// handler leaves none of them half-built in this frame.
bool runDecoder(const QByteArray& bytes, QImage& image, QString& reason) {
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
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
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

} // namespace

QImage decodeJpeg(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw Failure(QStringLiteral("JPEG picture is empty"));
    QImage image;
    QString reason;
    if (!runDecoder(bytes, image, reason))
        throw Failure(QStringLiteral("JPEG picture is damaged: %1").arg(reason));
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage embeddedPicture(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Picture %1 is missing").arg(resourcePath));
    return decodeJpeg(file.readAll());
}
