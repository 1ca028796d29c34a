// Screenshots and album: one last screenshot, drawn into an off-screen target and published as a
// texture, saved as a temporary file for sharing or into the album.
#include <string>

#include "framework/core/QVActionType.h"
#include "framework/core/QVGraphics.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

engine::Image* s_lastImage = nullptr;  // retained
std::string s_lastFile;
// The off-screen targets of the captures, two of one size: making a frame buffer costs more
// than drawing the scene into it, and the last capture's target is the published texture itself
// (no second upload), so a capture draws into the other one. Never freed (they may outlive the
// GL context at exit).
engine::RenderTexture* s_captureTargets[2] = {nullptr, nullptr};
const engine::RenderTexture* s_publishedTarget = nullptr;

engine::RenderTexture* captureTarget(int width, int height) {
    engine::RenderTexture*& slot = s_captureTargets[s_captureTargets[0] == s_publishedTarget ? 1 : 0];
    if (!slot || slot->pixelWidth() != width || slot->pixelHeight() != height) {
        engine::RenderTexture* target =
            engine::RenderTexture::create(width, height, engine::PixelFormat::RGBA8888, true);
        if (!target) return nullptr;
        target->retain();
        // Shown by sprites as any picture is, the right way up.
        target->texture()->setRowsBottomUp(true);
        if (slot) slot->release();
        slot = target;
    }
    return slot;
}

engine::Texture* publish(engine::Image* image) {
    QVUtils::releaseLastScreenShot();
    s_lastImage = image;
    s_lastImage->retain();
    return engine::TextureCache::shared().addImage(s_lastImage, QVUtils::kScreenShotKey);
}

// The capture's own target texture becomes the published one; the read-back picture is kept for
// saving and for making the texture again once freed.
engine::Texture* publish(engine::Image* image, const engine::RenderTexture* target) {
    QVUtils::releaseLastScreenShot();
    s_lastImage = image;
    s_lastImage->retain();
    s_publishedTarget = target;
    return engine::TextureCache::shared().addTexture(target->texture(), QVUtils::kScreenShotKey);
}

}  // namespace

engine::Texture* QVUtils::captureScreen(engine::Node* node, bool toScreenPixels) {
    return captureScreen(node, engine::Rect(), toScreenPixels);
}

engine::Texture* QVUtils::captureScreen(engine::Node* node, engine::Rect rect, bool toScreenPixels) {
    if (!node) return nullptr;
    engine::Director& director = engine::Director::shared();
    if (rect.size.width == 0) rect = engine::Rect(director.visibleOrigin(), director.visibleSize());

    const float scaleX = node->scaleX();
    const float scaleY = node->scaleY();
    const engine::Point position = node->position();
    const engine::Point anchor = node->anchorPoint();
    if (toScreenPixels) {
        const float sx = director.scaleX();
        const float sy = director.scaleY();
        rect.size.width *= sx;
        rect.size.height *= sy;
        node->setScaleX(scaleX * sx);
        node->setScaleY(scaleY * sy);
        node->setAnchorPoint(engine::Point(0, 0));
        node->setPosition(engine::Point(position.x - rect.origin.x * sx, position.y - rect.origin.y * sy));
    } else {
        node->setPosition(engine::Point(position.x - rect.origin.x, position.y - rect.origin.y));
    }

    const int width = int(rect.size.width);
    const int height = int(rect.size.height);
    engine::RenderTexture* target = width > 0 && height > 0 ? captureTarget(width, height) : nullptr;
    engine::Image* image = nullptr;
    if (target) {
        target->beginWithClear(0, 0, 0, 0);
        s_isCaptureScreen = true;
        node->visit();
        s_isCaptureScreen = false;
        target->end();
        image = target->newImage(true);
    }

    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);

    if (!image) {
        QV_LOG("captureScreen", "nothing captured");
        return nullptr;
    }
    return publish(image, target);
}

engine::Texture* QVUtils::captureScreenFromRender(engine::RenderTexture* render) {
    engine::Image* image = render ? render->newImage(true) : nullptr;
    if (!image) {
        QV_LOG("captureScreenFromRender", "nothing captured");
        return nullptr;
    }
    return publish(image);
}

engine::Texture* QVUtils::captureScreenFromFile(const std::string& file) {
    releaseLastScreenShot();
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    s_lastFile = file;
    return texture;
}

engine::Texture* QVUtils::getLastScreenShotTexture() {
    engine::TextureCache& cache = engine::TextureCache::shared();
    if (s_lastImage) {
        // Freeing unused textures may have dropped it while the picture is kept: make it again.
        engine::Texture* texture = cache.textureForKey(kScreenShotKey);
        return texture ? texture : cache.addImage(s_lastImage, kScreenShotKey);
    }
    if (!s_lastFile.empty()) return cache.load(s_lastFile);
    return nullptr;
}

engine::Image* QVUtils::getLastScreenShotImage() {
    return s_lastImage;
}

void QVUtils::releaseLastScreenShot() {
    engine::TextureCache& cache = engine::TextureCache::shared();
    if (s_lastImage) {
        s_lastImage->release();
        s_lastImage = nullptr;
    }
    cache.removeTextureForKey(kScreenShotKey);
    if (!s_lastFile.empty()) {
        cache.removeTextureForKey(engine::FileUtils::shared().fullPathFor(s_lastFile));
        s_lastFile.clear();
    }
}

bool QVUtils::saveLastScreenShot(const std::string& path, bool asJpeg, bool unblend) {
    bool saved = false;
    if (s_lastImage) {
        if (unblend) {
            // A copy: the kept picture stays premultiplied for the next save and its texture.
            engine::RefPtr<engine::Image> straight(
                engine::Image::createFromPixels(s_lastImage->pixels(), s_lastImage->width(),
                                                s_lastImage->height(), s_lastImage->isPremultiplied()));
            if (straight) {
                QVGraphics::unblendAlpha(straight.get());
                saved = straight->save(path, asJpeg);
            }
        } else {
            saved = s_lastImage->save(path, asJpeg);
        }
    } else if (!s_lastFile.empty()) {
        const std::string source = engine::FileUtils::shared().fullPathFor(s_lastFile);
        if (asJpeg && endWith(s_lastFile, ".png")) {
            engine::RefPtr<engine::Image> picture(engine::Image::createFromFile(s_lastFile));
            saved = picture && picture->save(path, true);
        } else {
            saved = copyFile(source, path);
        }
    } else {
        QV_LOG("saveLastScreenShot", "no screenshot");
        return false;
    }
    if (!saved) QV_LOG("saveLastScreenShot", ("cannot write " + path).c_str());
    return saved;
}

std::string QVUtils::saveLastScreenShot(bool asJpeg, bool unblend) {
    const std::string folder = getTemporaryFolderPath();
    if (folder.empty()) {
        QV_LOG("saveLastScreenShot", "no temporary folder");
        return "";
    }
    const std::string path = folder + "screenshot" + (asJpeg ? ".jpg" : ".png");
    return saveLastScreenShot(path, asJpeg, unblend) ? path : "";
}

bool QVUtils::saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg, bool unblend) {
    const std::string folder = callaction_retstr(QVActionTypeAlbumFolder, albumName);
    if (folder.empty()) {
        QV_LOG("saveLastScreenShotToSystemAlbum", "no album folder");
        return false;
    }
    const std::string path = folder + "/" + albumName + getSystemYMDHMS() + (asJpeg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path, asJpeg, unblend)) return false;
    callaction_void(QVActionTypeAlbumPictureSaved, path);
    callaction_void(QVActionTypeAlbumPictureSavedNotice, "");
    return true;
}
