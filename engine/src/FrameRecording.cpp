/*
 * Turns a frame's drawing calls into fixed-size records and works out from two such frames which
 * pixels must be drawn again. beginFrame empties the lists, the draw overrides append a record
 * with its world box already clipped, and vertices go into one shared array that records point
 * into by index. findDamage then walks two recordings side by side and turns unmatched records
 * into pixel rectangles through pixelBox. playInto or playParts sends the records on to another
 * renderer. The flags set while recording decide whether a comparison is possible at all, so
 * recording has to be finished before findDamage is asked.
 */
#include "FrameRecording.h"

#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

static_assert(sizeof(RenderVertex) == 5 * sizeof(float), "vertices compare byte for byte only without padding");
static_assert(sizeof(RenderView) == 10 * sizeof(float), "views compare byte for byte only without padding");

// How far to look ahead for the twin of a call when two frames stop lining up: a node that appeared
// or went away with up to this many calls costs only its own rectangle.
constexpr size_t kLookAhead = 32;
// Pixels added round a call's box: filtering and the backends' rounding of edges stay inside it.
constexpr int kMargin = 2;

// A pixel coordinate held to just beyond 0..limit, so that huge or infinite values convert safely.
int clampedPixel(float value, int limit)
{
    // Written as a negated comparison so that NaN also ends here; converting NaN or an
    // out-of-range float to int is undefined. With limit 640, -5e9 gives -1, 1e30 gives 641 and
    // 12.7 gives 12.
    if (!(value > -1.0f))
        return -1;
    if (!(value < float(limit) + 1.0f))
        return limit + 1;
    return int(value);
}

} // namespace

void FrameRecording::beginFrame(const RenderView& view)
{
    Renderer::beginFrame(view);
    // Clearing a vector keeps its capacity, so recording a frame of similar size again needs few
    // or no allocations.
    m_calls.clear();
    m_vertices.clear();
    m_drawsIntoTextures = false;
    m_clearsFrame = false;
    m_recorded = true;
}

void FrameRecording::forget()
{
    m_calls.clear();
    m_vertices.clear();
    m_drawsIntoTextures = false;
    m_clearsFrame = false;
    // This flag is what makes findDamage refuse the recording. The empty lists alone would pass
    // for a frame that drew nothing.
    m_recorded = false;
}

// --- recording ---

FrameRecording::Call& FrameRecording::add(Op op)
{
    // The reference stays valid only until the next add, since growing the vector may move the
    // records. Each caller fills its record before adding another.
    Call& call = m_calls.emplace_back();
    // Fields an operation doesn't use, and any padding, must hold equal bytes in both frames or
    // sameCall would see a difference that isn't there.
    std::memset(static_cast<void*>(&call), 0, sizeof call);
    call.op = op;
    // The scissor is copied into the record itself, so a draw with unchanged arguments still
    // differs when the scissor round it has moved.
    if (isScissorEnabled()) {
        call.flags |= kScissored;
        store(call.scissor, getScissorRect());
    }
    return call;
}

void FrameRecording::setTexture(Call& call, Texture2D* texture)
{
    call.texture = texture;
    if (!texture)
        return;
    call.textureVersion = texture->getVersion();
    // Kept in the flags, which sameCall compares, so switching the texture's filtering marks its
    // calls as changed even if its version stays the same.
    if (texture->isAntialiased())
        call.flags |= kAntialiased;
}

// The box must already hold a first point: starting from zeros would stretch it to the world
// origin.
void FrameRecording::grow(float* box, const Vec2& point)
{
    box[0] = std::min(box[0], point.x);
    box[1] = std::min(box[1], point.y);
    box[2] = std::max(box[2], point.x);
    box[3] = std::max(box[3], point.y);
}

void FrameRecording::setBox(Call& call, const float* box)
{
    std::memcpy(call.box, box, sizeof call.box);
    if (!(call.flags & kScissored))
        return;
    // A box wholly outside the scissor comes out inverted, and pixelBox reads that as empty. For
    // example, x 0..10 under a scissor from 20 to 25 becomes min 20, max 10.
    call.box[0] = std::max(call.box[0], call.scissor[0]);
    call.box[1] = std::max(call.box[1], call.scissor[1]);
    call.box[2] = std::min(call.box[2], call.scissor[0] + call.scissor[2]);
    call.box[3] = std::min(call.box[3], call.scissor[1] + call.scissor[3]);
}

// All four corners are needed because a turned rectangle can have any of them at an extreme. A 10
// by 10 square turned 45 degrees about its origin spans about -7.07..7.07 in x and 0..14.14 in y.
void FrameRecording::setBox(Call& call, const AffineTransform& toWorld, const Rect& rect)
{
    const Vec2 first = toWorld.apply(rect.origin);
    float box[4] = {first.x, first.y, first.x, first.y};
    grow(box, toWorld.apply(Vec2(rect.getMaxX(), rect.getMinY())));
    grow(box, toWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY())));
    grow(box, toWorld.apply(Vec2(rect.getMinX(), rect.getMaxY())));
    setBox(call, box);
}

void FrameRecording::store(float* out, const Rect& rect)
{
    out[0] = rect.origin.x;
    out[1] = rect.origin.y;
    out[2] = rect.size.width;
    out[3] = rect.size.height;
}

void FrameRecording::store(float* out, const AffineTransform& t)
{
    out[0] = t.a;
    out[1] = t.b;
    out[2] = t.c;
    out[3] = t.d;
    out[4] = t.tx;
    out[5] = t.ty;
}

void FrameRecording::store(Call& call, const Color4B& color, const BlendFunc& blend)
{
    call.color[0] = color.r;
    call.color[1] = color.g;
    call.color[2] = color.b;
    call.color[3] = color.a;
    call.blendSrc = uint32_t(blend.src);
    call.blendDst = uint32_t(blend.dst);
}

void FrameRecording::drawTexturedQuad(Texture2D* texture, const Rect& textureRectPixels, const Size& quadSize,
                                      const AffineTransform& toWorld, const Color4B& color, const BlendFunc& blend,
                                      bool flipX, bool flipY)
{
    Call& call = add(Op::TexturedQuad);
    setTexture(call, texture);
    store(call.rect, textureRectPixels);
    call.size[0] = quadSize.width;
    call.size[1] = quadSize.height;
    store(call.transform, toWorld);
    store(call, color, blend);
    // Or-ed in, not assigned: add and setTexture have already put the scissor and antialiasing
    // bits here, and setBox below reads the scissor bit.
    call.flags |= (flipX ? uint32_t(kFlipX) : 0u) | (flipY ? uint32_t(kFlipY) : 0u);
    setBox(call, toWorld, Rect(Vec2(0, 0), quadSize));
    // The backends copy a quad that is not turned as a rectangle, resampling it unless it lands one
    // texel to one pixel.
    const RenderView& view = getView();
    // The tolerance is relative to the scale: with a and d at 1, b and c together may reach 0.0002
    // before the quad counts as turned.
    const bool turned = std::abs(toWorld.b) + std::abs(toWorld.c) > 1e-4f * (std::abs(toWorld.a) + std::abs(toWorld.d));
    // The size is signed, so a quad mirrored by a negative scale never matches its texture size
    // and counts as scaled. A 64 unit quad at view scale 2 covers 128 pixels: one to one for a 128
    // texel rectangle, scaled for a 64 texel one.
    const float widthPixels = toWorld.a * quadSize.width * view.scaleX;
    const float heightPixels = toWorld.d * quadSize.height * view.scaleY;
    const bool oneToOne = std::abs(widthPixels - textureRectPixels.size.width) < 1e-3f
        && std::abs(heightPixels - textureRectPixels.size.height) < 1e-3f;
    if (!turned && (!oneToOne || flipX || flipY))
        call.flags |= kScaledCopy;
}

void FrameRecording::drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                                   const BlendFunc& blend)
{
    Call& call = add(Op::SolidRect);
    store(call.rect, rect);
    store(call.transform, toWorld);
    store(call, color, blend);
    setBox(call, toWorld, rect);
}

void FrameRecording::drawTriangles(Texture2D* texture, const RenderVertex* vertices, size_t count,
                                   const BlendFunc& blend)
{
    Call& call = add(Op::Triangles);
    setTexture(call, texture);
    store(call, Color4B(), blend);
    // A backend may take two triangles that make a rectangle for a copy of it.
    call.flags |= kScaledCopy;
    // An empty list keeps its record with a vertex count of 0, and playCall hands it on with a
    // null pointer.
    if (!vertices || count == 0)
        return;
    // An index rather than a pointer, because later lists may make the array reallocate.
    call.firstVertex = uint32_t(m_vertices.size());
    call.vertexCount = uint32_t(count);
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
    float box[4] = {vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y};
    for (size_t i = 1; i < count; ++i)
        grow(box, vertices[i].position);
    setBox(call, box);
}

void FrameRecording::clear(const Color4B& color)
{
    Call& call = add(Op::Clear);
    store(call, color, BlendFunc::DISABLED);
    // A clear while a render target is set doesn't touch the frame; applyRenderTarget has already
    // ruled such a frame out of comparison.
    if (!getRenderTarget())
        m_clearsFrame = true;
}

void FrameRecording::applyScissor(const std::optional<Rect>& worldRect)
{
    // Recorded as a call of its own because playback has to repeat the change of state, though
    // pixelBox gives it no area.
    Call& call = add(worldRect ? Op::Scissor : Op::NoScissor);
    if (worldRect)
        store(call.rect, *worldRect);
}

void FrameRecording::applyRenderTarget(Texture2D* target)
{
    Call& call = add(Op::RenderTarget);
    call.texture = target;
    m_drawsIntoTextures = true;
}

// --- comparing ---

bool FrameRecording::sameCall(const Call& mine, const FrameRecording& other, const Call& theirs) const
{
    // The first vertex index lies beyond the compared bytes, so a list that merely moved from
    // index 12 to 18 still matches. Comparing bytes can take 0.0 and -0.0 for different, which
    // costs some redrawing but misses no change.
    if (std::memcmp(&mine, &theirs, offsetof(Call, box)) != 0)
        return false;
    // The vertex counts are already known to be equal here, so one count serves for both arrays.
    return mine.vertexCount == 0
        || std::memcmp(m_vertices.data() + mine.firstVertex, other.m_vertices.data() + theirs.firstVertex,
                       mine.vertexCount * sizeof(RenderVertex)) == 0;
}

PixelRect FrameRecording::pixelBox(const Call& call) const
{
    const RenderView& view = getView();
    const int width = int(view.frameSizePixels.width);
    const int height = int(view.frameSizePixels.height);
    switch (call.op) {
    case Op::TexturedQuad:
    case Op::SolidRect:
    case Op::Triangles:
        break;
    case Op::Clear:
        return PixelRect{0, 0, width, height};
    default:
        return PixelRect{}; // scissors and targets draw nothing themselves
    }
    if (call.box[2] < call.box[0] || call.box[3] < call.box[1])
        return PixelRect{}; // wholly outside its scissor
    // World units (y up) to frame pixels (y down), as the backends map them.
    const float left = view.viewportPixels.origin.x + call.box[0] * view.scaleX;
    const float right = view.viewportPixels.origin.x + call.box[2] * view.scaleX;
    // The flip swaps the edges: the box's max y gives the top. In a frame 720 high with viewport
    // origin 0 and scale 2, y 100..150 becomes 420..520, then 418..522 with the margin.
    const float top = float(height) - (view.viewportPixels.origin.y + call.box[3] * view.scaleY);
    const float bottom = float(height) - (view.viewportPixels.origin.y + call.box[1] * view.scaleY);
    // A box with no finite edge can't be bounded, so the whole frame is taken, which is never too
    // little.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return PixelRect{0, 0, width, height};
    // Held to the frame: what lies beyond it is cut off alike in every frame.
    return PixelRect{std::max(0, clampedPixel(std::floor(std::min(left, right)), width) - kMargin),
                     std::max(0, clampedPixel(std::floor(std::min(top, bottom)), height) - kMargin),
                     std::min(width, clampedPixel(std::ceil(std::max(left, right)), width) + kMargin),
                     std::min(height, clampedPixel(std::ceil(std::max(top, bottom)), height) + kMargin)};
}

bool FrameRecording::findDamage(const FrameRecording& shown, DamageRegion& damage, bool wholeScaledCopies) const
{
    // The refusals come before anything is added, so `damage` is untouched when the result is
    // false.
    if (!m_recorded || !shown.m_recorded || m_drawsIntoTextures || shown.m_drawsIntoTextures || m_clearsFrame
        || shown.m_clearsFrame)
        return false;
    // pixelBox maps through each recording's own view, so rectangles from the two frames share one
    // pixel grid only when the views are equal.
    if (std::memcmp(&getView(), &shown.getView(), sizeof(RenderView)) != 0)
        return false;
    addChangedCalls(shown, damage);
    if (wholeScaledCopies && !damage.isEmpty())
        growOverScaledCopies(damage);
    return true;
}

// Walks both lists once with a cursor in each. With A B C D before and A C D after, B fails
// against C, the search finds C one step ahead in the old list, B's rectangle is added, and C and
// D pair up again.
void FrameRecording::addChangedCalls(const FrameRecording& shown, DamageRegion& damage) const
{
    const std::vector<Call>& before = shown.m_calls;
    const std::vector<Call>& after = m_calls;
    // As many calls in both: things changed in place (lining them up by place is always right, if
    // not always the cheapest), so there is no need to look for calls one frame lacks.
    const size_t lookAhead = before.size() == after.size() ? 0 : kLookAhead;
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() && j < after.size()) {
        if (sameCall(after[j], shown, before[i])) {
            ++i;
            ++j;
            continue;
        }
        // Stopping here leaves later differences out, so a region that covers most of the frame
        // must not be played in parts.
        if (damage.coversMost())
            return; // drawn whole anyway
        // Calls only one frame has: find the nearest place where the two line up again.
        size_t extraBefore = 0;
        size_t extraAfter = 0;
        // Nearest distance wins, and at equal distance a call that went away is preferred to one
        // that appeared.
        for (size_t ahead = 1; ahead <= lookAhead; ++ahead) {
            if (i + ahead < before.size() && sameCall(after[j], shown, before[i + ahead])) {
                extraBefore = ahead;
                break;
            }
            if (j + ahead < after.size() && sameCall(after[j + ahead], shown, before[i])) {
                extraAfter = ahead;
                break;
            }
        }
        if (extraBefore == 0 && extraAfter == 0) {
            // A call that changed in place (a node that moved): both of its rectangles.
            damage.add(shown.pixelBox(before[i++]));
            damage.add(pixelBox(after[j++]));
            continue;
        }
        for (; extraBefore > 0; --extraBefore)
            damage.add(shown.pixelBox(before[i++]));
        for (; extraAfter > 0; --extraAfter)
            damage.add(pixelBox(after[j++]));
    }
    // At most one of these two loops runs, since the walk above ends when either list is used up.
    for (; i < before.size(); ++i)
        damage.add(shown.pixelBox(before[i]));
    for (; j < after.size(); ++j)
        damage.add(pixelBox(after[j]));
}

void FrameRecording::growOverScaledCopies(DamageRegion& damage) const
{
    // A rectangle grown over one copy may come to cut another: go over them all until none grew.
    for (bool grew = true; grew && !damage.coversMost();) {
        // One pass isn't enough: a copy tested early may have been clear of the damage until a
        // later copy made it grow. Only this frame's calls matter, as they are the ones played.
        grew = false;
        for (const Call& call : m_calls) {
            if ((call.flags & kScaledCopy) && damage.holdWhole(pixelBox(call)))
                grew = true;
        }
    }
}

// --- playing ---

void FrameRecording::playCall(Renderer& renderer, const Call& call) const
{
    switch (call.op) {
    case Op::TexturedQuad:
        renderer.drawTexturedQuad(call.texture, rectOf(call.rect), Size(call.size[0], call.size[1]),
                                  transformOf(call.transform), colorOf(call), blendOf(call),
                                  (call.flags & kFlipX) != 0, (call.flags & kFlipY) != 0);
        return;
    case Op::SolidRect:
        renderer.drawSolidRect(rectOf(call.rect), transformOf(call.transform), colorOf(call), blendOf(call));
        return;
    case Op::Triangles:
        // The pointer leads into this recording's own vertices, so it holds only while the
        // recording is left unchanged.
        renderer.drawTriangles(call.texture, call.vertexCount ? m_vertices.data() + call.firstVertex : nullptr,
                               call.vertexCount, blendOf(call));
        return;
    case Op::Clear:
        renderer.clear(colorOf(call));
        return;
    case Op::Scissor:
        renderer.setScissorInForce(rectOf(call.rect));
        return;
    case Op::NoScissor:
        renderer.setScissorInForce(std::nullopt);
        return;
    case Op::RenderTarget:
        renderer.setRenderTargetInForce(call.texture);
        return;
    }
}

void FrameRecording::playInto(Renderer& renderer) const
{
    renderer.beginFrame(getView());
    for (const Call& call : m_calls)
        playCall(renderer, call);
    renderer.endFrame();
}

void FrameRecording::playParts(Renderer& renderer, const DamageRegion& damage) const
{
    for (const PixelRect& part : damage.getRects()) {
        // Corners become origin and size: x 10..30 and y 20..50 give Rect(10, 20, 20, 30).
        renderer.beginPart(Rect(float(part.x0), float(part.y0), float(part.x1 - part.x0), float(part.y1 - part.y0)));
        // The call list is replayed from its start for each part, so the scissor left by the
        // previous part has to be dropped first.
        renderer.setScissorInForce(std::nullopt);
        for (const Call& call : m_calls) {
            // Scissor changes are played even when nothing near them is drawn, because later draws
            // in the part depend on them.
            const bool draws = call.op == Op::TexturedQuad || call.op == Op::SolidRect || call.op == Op::Triangles;
            if (draws && !pixelBox(call).overlaps(part))
                continue;
            playCall(renderer, call);
        }
    }
    renderer.setScissorInForce(std::nullopt);
    renderer.endFrame();
}

} // namespace engine
