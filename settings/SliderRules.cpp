/*
 * Implements the slider model that needs no Windows: rounding division, ruler tiling, layout of
 * ruler, thumb and tick points, and the mapping between values and thumb offsets that keys, ruler
 * tracking and dragging all go through. Setters and layout inputs end in UpdateLayout or SetValue,
 * which place the thumb again and report repaints and events through host_. While constructing_ is
 * set, sizes are only stored until EndConstruction lays out once. While loading_ is set, range and
 * increment are taken as given until Loaded clamps them. Values pass through ClampValue before
 * they reach value_.
 */
#include "SliderRules.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Classes.h"
#include "MaxMin.h"

namespace settings {

namespace {

// Passed through kx::ResourceText and filled with 1 and the range, e.g. "Value must be between 1
// and 100".
constexpr const char* kIncrementRangeText = "Value must be between %d and %d";

}  // namespace

// A zero denominator yields 0. A negative one flips both signs so the divisor is positive. C++
// division truncates toward zero, so the rest carries the numerator's sign. Examples: 7/2 gives 3
// rest 1, a tie with odd 3, so 4. 5/2 stays 2. -7/2 gives -3, a tie, so -4.
int64_t RoundDivHalfEven(int64_t numerator, int64_t denominator) {
    if (denominator == 0) return 0;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    int64_t quotient = numerator / denominator;
    const int64_t rest = numerator % denominator;
    const int64_t away = rest < 0 ? -rest : rest;
    const int64_t toward = denominator - away;  // no doubling of the rest, which could wrap
    const int64_t sign = numerator < 0 ? -1 : 1;
    if (away > toward || (away == toward && quotient % 2 != 0)) quotient += sign;
    return quotient;
}

// Example: image 20, edge 2, length 50. Pieces are {0,18,0}, then {2,16,18}, then {4,16,34}. They
// cover 0..18, 18..34 and 34..50, and the last ends with the image's trailing edge.
std::vector<RulerPiece> PlanRulerPieces(int32_t image, int32_t edge, int32_t length) {
    std::vector<RulerPiece> pieces;
    if (length <= 0 || image <= 0 || edge < 0) return pieces;
    // Cut to length, so a ruler shorter than the image gets just this piece.
    const int32_t lead = kx::IntMin(image - edge, length);
    if (lead > 0) pieces.push_back({0, lead, 0});
    const int32_t body = image - 2 * edge;
    if (body <= 0) return pieces;
    const int32_t span = length - 2 * edge;
    // Bodies counts whole bodies in the span between the edges. The first body already came with
    // the lead, so the loop starts at 1.
    const int32_t bodies = span / body;
    const int32_t rest = span % body;
    for (int32_t i = 1; i < bodies; ++i) pieces.push_back({edge, body, edge + i * body});
    // The last piece takes the final rest pixels of a body plus the trailing edge. It ends at edge
    // + bodies*body + edge + rest, which equals length.
    if (bodies >= 1) pieces.push_back({edge + body - rest, edge + rest, edge + bodies * body});
    return pieces;
}

// Lays out once, with every size gathered during construction.
void SliderModel::EndConstruction() {
    constructing_ = false;
    UpdateLayout();
}

void SliderModel::Loaded() {
    loading_ = false;
    // A form may describe an upside-down range; it collapses onto the minimum.
    if (max_ < min_) max_ = min_;
    // Clamps the loaded value into the range and places the thumb.
    SetValue(value_);
}

void SliderModel::SetArea(const Rect& sliderRect, int32_t clientHeight) {
    area_ = sliderRect;
    clientHeight_ = clientHeight;
    if (!constructing_) UpdateLayout();
}

void SliderModel::SetImageSize(SliderImage image, int32_t width, int32_t height) {
    // Negative sizes are stored as 0.
    images_[static_cast<size_t>(image)] = {kx::IntMax(width, 0), kx::IntMax(height, 0)};
    if (!constructing_) UpdateLayout();
}

int32_t SliderModel::ClampValue(int64_t v) const {
    if (v > max_) v = max_;
    if (v < min_) v = min_;
    // After both bounds the value lies between two int32 values, so the cast keeps it.
    return static_cast<int32_t>(v);
}

// value_ is set before the thumb moves. MoveThumbTo with fromDrag false only repositions, and
// Change fires only when the clamped value differs.
void SliderModel::SetValue(int32_t value) {
    const int32_t clamped = ClampValue(value);
    const int32_t former = value_;
    value_ = clamped;
    MoveThumbTo(OffsetOfValue(clamped), false);
    if (clamped != former) host_.Change();
}

void SliderModel::SetRange(int32_t minValue, int32_t maxValue) {
    if (minValue == min_ && maxValue == max_) return;
    // Outside loading, an empty or inverted range is ignored. Loading takes any pair, so min and
    // max may arrive in either order.
    if (!loading_ && minValue >= maxValue) return;
    min_ = minValue;
    max_ = maxValue;
    // Computed in 64 bits so min_ + increment_ cannot wrap. An increment wider than the range
    // shrinks to it, e.g. range 0..5 with increment 10 gives 5.
    if (!loading_ && static_cast<int64_t>(max_) < static_cast<int64_t>(min_) + increment_)
        increment_ = static_cast<int32_t>(Range());
    if (options_ & soShowPoints) host_.Invalidate();
    SetValue(value_);
    host_.RangeChanged();
}

void SliderModel::SetIncrement(int32_t value) {
    const int64_t range = Range();
    // While loading, any positive increment is taken and others are ignored. Otherwise 1..range is
    // taken, an unchanged value does nothing, and anything else throws below.
    if (loading_ || (value > 0 && value <= range)) {
        if (value > 0 && value != increment_) {
            increment_ = value;
            SetValue(value_);
            host_.Invalidate();
        }
        return;
    }
    // No increment exceeds 32 bits, so neither does the upper bound shown.
    char text[96];
    std::snprintf(text, sizeof text, kx::ResourceText(kIncrementRangeText).c_str(), 1,
                  static_cast<int>(std::clamp<int64_t>(range, 0, std::numeric_limits<int32_t>::max())));
    throw velfw::Exception(text);
}

void SliderModel::SetEdgeSize(int32_t value) {
    const int32_t image = Horizontal() ? ImageWidth(SliderImage::HRuler) : ImageHeight(SliderImage::VRuler);
    // The edges must leave a body: 2*edge below the ruler image length. An image of 20 accepts
    // 0..9. The 64-bit doubling cannot wrap.
    if (value < 0 || 2 * static_cast<int64_t>(value) >= image || value == edge_) return;
    edge_ = value;
    UpdateLayout();
}

void SliderModel::SetNumThumbStates(int32_t value) {
    // Only 1 or 2 states are accepted, so ThumbStateWidth never divides by zero.
    if (value < 1 || value > 2 || value == thumbStates_) return;
    thumbStates_ = value;
    UpdateLayout();
}

bool SliderModel::SetOrientation(TSliderOrientation value) {
    if (value == orientation_) return false;
    orientation_ = value;
    UpdateLayout();
    return true;
}

void SliderModel::SetOptions(TSliderOptions value) {
    if (value == options_) return;
    options_ = value;
    host_.Invalidate();
}

void SliderModel::SetUserImage(SliderImage image, bool supplied) {
    // The bit position is the image index, as the "UserImages" bits count it.
    const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(image));
    if (supplied) {
        userImages_ |= bit;
        return;
    }
    userImages_ &= static_cast<uint8_t>(~bit);
    // While loading, only the bit is cleared and the options stay as read.
    if (loading_) return;
    const bool thumb = image == SliderImage::HThumb || image == SliderImage::VThumb;
    options_ &= ~static_cast<TSliderOptions>(thumb ? soThumbOpaque : soRulerOpaque);
    host_.Invalidate();
}

SliderImage SliderModel::RulerImage() const { return Horizontal() ? SliderImage::HRuler : SliderImage::VRuler; }

std::vector<RulerPiece> SliderModel::RulerPieces() const {
    return Horizontal() ? PlanRulerPieces(ImageWidth(SliderImage::HRuler), edge_, rulerW_)
                        : PlanRulerPieces(ImageHeight(SliderImage::VRuler), edge_, rulerH_);
}

int32_t SliderModel::ThumbStateWidth() const {
    // The thumb image holds its states side by side, so one state is the image width divided by
    // their count, in either orientation.
    return (Horizontal() ? ImageWidth(SliderImage::HThumb) : ImageWidth(SliderImage::VThumb)) / thumbStates_;
}

int32_t SliderModel::TravelStart() const { return (Horizontal() ? area_.Left : area_.Top) + kSliderMargin; }

// The ruler length less the thumb length. It is negative when the thumb is longer, which callers
// treat as no room.
int32_t SliderModel::Travel() const {
    return Horizontal() ? rulerW_ - ThumbStateWidth() : rulerH_ - ImageHeight(SliderImage::VThumb);
}

// The ruler spans the area less margins along the slider. Across it, the thicker of ruler and
// thumb sits at the margin and the other is centred on it. Example: ruler 10 high, thumb 20 high,
// so the ruler starts 5 below the top. Tick points start one pixel past the thicker one.
void SliderModel::UpdateLayout() {
    const int32_t value = value_;
    const Rect& r = area_;
    const int32_t left = r.Left + kSliderMargin, top = r.Top + kSliderMargin;
    const int32_t thumbW = ThumbStateWidth();
    if (Horizontal()) {
        rulerW_ = kx::IntMax(0, kx::RectWidth(r) - 2 * kSliderMargin);
        rulerH_ = ImageHeight(SliderImage::HRuler);
        const int32_t thumbH = ImageHeight(SliderImage::HThumb);
        int32_t thumbTop = top;
        if (thumbH > rulerH_) {
            rulerOrigin_ = {left, top + (thumbH - rulerH_) / 2};
        } else {
            rulerOrigin_ = {left, top};
            thumbTop = top + (rulerH_ - thumbH) / 2;
        }
        thumb_ = {left, thumbTop, left + thumbW, thumbTop + thumbH};
        pointsOrigin_ = {rulerOrigin_.X, r.Top + kSliderMargin + 1 + kx::IntMax(thumbH, rulerH_)};
    } else {
        rulerW_ = ImageWidth(SliderImage::VRuler);
        rulerH_ = kx::IntMax(0, kx::RectHeight(r) - 2 * kSliderMargin);
        const int32_t thumbH = ImageHeight(SliderImage::VThumb);
        int32_t thumbLeft = left;
        if (thumbW > rulerW_) {
            rulerOrigin_ = {left + (thumbW - rulerW_) / 2, top};
        } else {
            rulerOrigin_ = {left, top};
            thumbLeft = left + (rulerW_ - thumbW) / 2;
        }
        thumb_ = {thumbLeft, top, thumbLeft + thumbW, top + thumbH};
        pointsOrigin_ = {r.Left + kSliderMargin + 1 + kx::IntMax(thumbW, rulerW_), rulerOrigin_.Y};
    }
    // thumb_ was rebuilt at the travel start with its new size. SetValue moves it to the value's
    // offset, which ThumbAt needs that size for.
    SetValue(value);
    host_.Invalidate();
}

// The offset is start + travel*(value-min)/range, rounded. Example: travel 100, range 0..30, value
// 10 gives 1000/30, about 33.3, so start + 33.
int32_t SliderModel::OffsetOfValue(int32_t value) const {
    const int64_t start = TravelStart();
    const int64_t range = Range();
    // A range read as empty from a form keeps the thumb at the start.
    int64_t offset =
        start + (range > 0 ? RoundDivHalfEven(static_cast<int64_t>(Travel()) * (value - int64_t{min_}), range) : 0);
    // Vertical sliders mirror within the area so the minimum sits at the bottom: the thumb's
    // bottom lands at area bottom minus the margin.
    if (!Horizontal()) offset = int64_t{area_.Top} + area_.Bottom - offset - ImageHeight(SliderImage::VThumb);
    return kx::ClampToInt32(std::max(offset, start));
}

// The inverse of OffsetOfValue. A vertical offset is mirrored against clientHeight_.
int32_t SliderModel::ValueOfOffset(int32_t offset) const {
    int64_t o = offset;
    if (!Horizontal()) o = int64_t{clientHeight_} - o - ImageHeight(SliderImage::VThumb);
    const int64_t travel = Travel();
    const int64_t range = Range();
    if (travel <= 0 || range <= 0) return min_;  // no room to move: the thumb stands for the minimum
    const int64_t along = std::clamp<int64_t>(o - TravelStart(), 0, travel);
    int64_t x = RoundDivHalfEven(along * range, travel);
    // Without soSmooth the value snaps to a multiple of the increment. Example: travel 100, range
    // 30, along 50 gives 15, and with increment 10 the tie 1.5 rounds to even 2, giving 20.
    if (!(options_ & soSmooth)) x = RoundDivHalfEven(x, increment_) * increment_;
    return ClampValue(std::max<int64_t>(x, 0) + min_);
}

// The offset goes to a value and back to that value's offset, so the thumb snaps onto value
// positions. The old and new thumb rectangles are repainted.
void SliderModel::MoveThumbTo(int64_t offset, bool fromDrag) {
    const int32_t start = TravelStart();
    const int32_t end = start + kx::IntMax(Travel(), 0);
    const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(offset, start, end));
    const int32_t value = ValueOfOffset(clamped);
    // Kept at or before the travel end even when rounding lands past it.
    const int32_t snapped = kx::IntMin(OffsetOfValue(value), end);
    const Rect former = thumb_;
    thumb_ = ThumbAt(snapped);
    host_.InvalidateRect(former);
    host_.InvalidateRect(thumb_);
    // Only a drag takes the value here; SetValue has already stored it for every other caller.
    if (fromDrag && value != value_) {
        value_ = value;
        host_.Change();
    }
}

Rect SliderModel::ThumbRectFor(int32_t value) const { return ThumbAt(OffsetOfValue(value)); }

// Keeps the thumb's size and its position across the ruler.
Rect SliderModel::ThumbAt(int32_t offset) const {
    Rect r = thumb_;
    if (Horizontal()) {
        r.Right = offset + kx::RectWidth(r);
        r.Left = offset;
    } else {
        r.Bottom = offset + kx::RectHeight(r);
        r.Top = offset;
    }
    return r;
}

Rect SliderModel::ThumbImagePart(bool enabled, bool paintedCopy) const {
    const int32_t width = ThumbStateWidth();
    const int32_t height = kx::RectHeight(thumb_);
    const bool second = thumbStates_ == 2 && (!enabled || (pressed_ && !paintedCopy));
    return second ? Rect{width, 0, 2 * width, height} : Rect{0, 0, width, height};
}

// Ticks are spaced step*k apart, with the smallest k whose spacing is at least 4 pixels or fills
// the whole travel. Example: travel 100, range 1000, step 10. k=1,2,3 are too dense, so k=4 gives
// 25 gaps and 26 points.
std::vector<TickPoint> SliderModel::TickPoints(int32_t step, int32_t endLength, int32_t length) const {
    std::vector<TickPoint> points;
    const int64_t travel = Travel();
    const int64_t range = Range();
    if (travel <= 0 || step <= 0 || range < 0) return points;

    auto gaps = [&](int64_t k) { return RoundDivHalfEven(range, step * k); };
    auto tooDense = [&](int64_t k) {
        const int64_t g = gaps(k);
        const int64_t spacing = g == 0 ? travel : travel / g;
        return spacing < 4 && spacing < travel;
    };
    // The spacing only grows with the multiplier, so the first multiplier
    // that is sparse enough is found by halving instead of counting up.
    int64_t k = 1;
    if (tooDense(1)) {
        int64_t low = 1, high = 2;
        while (tooDense(high)) {
            low = high;
            high *= 2;
        }
        while (high - low > 1) {
            const int64_t mid = low + (high - low) / 2;
            (tooDense(mid) ? low : high) = mid;
        }
        k = high;
    }

    const int64_t g = gaps(k);
    const int32_t half = (Horizontal() ? ThumbStateWidth() : ImageHeight(SliderImage::VThumb)) / 2;
    // The last point is pinned to max_, so an end tick sits at the maximum even when the range is
    // no multiple of the step. Both ends get endLength.
    for (int64_t i = 0; i <= g; ++i) {
        const auto value = static_cast<int32_t>(i == g && g > 0 ? max_ : min_ + i * step * k);
        // Adding half the thumb length centres the tick under the thumb.
        const int32_t p = OffsetOfValue(value) + half;
        const int32_t len = value == min_ || value == max_ ? endLength : length;
        if (Horizontal())
            points.push_back({value, {p, pointsOrigin_.Y}, {p, pointsOrigin_.Y + len}});
        else
            points.push_back({value, {pointsOrigin_.X, p}, {pointsOrigin_.X + len, p}});
    }
    return points;
}

bool SliderModel::CursorOverThumb(const Point& p) const {
    return thumb_.Left <= p.X && p.X < thumb_.Right && thumb_.Top <= p.Y && p.Y < thumb_.Bottom;
}

// Up and Down start from the value rounded to the nearest multiple of increment, counted from 0,
// so an off-grid value lands on the grid. Example: increment 10, value 23 gives 30 or 10. Value 25
// rounds to 20, so Up gives 30.
void SliderModel::Step(StepKind kind) {
    int64_t target = value_;
    const int64_t multiple = RoundDivHalfEven(value_, increment_) * increment_;
    switch (kind) {
        case StepKind::First: target = min_; break;
        case StepKind::Last: target = max_; break;
        case StepKind::Up: target = multiple + increment_; break;
        case StepKind::Down: target = multiple - increment_; break;
    }
    const int32_t clamped = ClampValue(target);
    // Through SetValue, which moves the thumb and fires Change.
    if (clamped != value_) SetValue(clamped);
}

// Only the arrows along the orientation count: Right and Up increase. A recognised key does
// nothing without canModify. Otherwise Changed fires even when the step left the value unchanged
// at an end.
bool SliderModel::KeyDown(SliderKey key, bool shiftCtrlOrAlt, bool canModify) {
    if (shiftCtrlOrAlt) return false;
    StepKind kind;
    switch (key) {
        case SliderKey::Home: kind = StepKind::First; break;
        case SliderKey::End: kind = StepKind::Last; break;
        case SliderKey::Left:
        case SliderKey::Right:
            if (!Horizontal()) return false;
            kind = key == SliderKey::Right ? StepKind::Up : StepKind::Down;
            break;
        case SliderKey::Up:
        case SliderKey::Down:
            if (Horizontal()) return false;
            kind = key == SliderKey::Up ? StepKind::Up : StepKind::Down;
            break;
        default: return false;
    }
    if (!canModify) return false;
    Step(kind);
    host_.Changed();
    return true;
}

// Returns a StepKind as int. In vertical sliders the maximum is on top, so a point above the thumb
// means Up.
int32_t SliderModel::SideOfThumb(const Point& p) const {
    if (Horizontal()) {
        if (p.X < thumb_.Left) return static_cast<int32_t>(StepKind::Down);
        if (p.X > thumb_.Right) return static_cast<int32_t>(StepKind::Up);
    } else {
        if (p.Y < thumb_.Top) return static_cast<int32_t>(StepKind::Up);
        if (p.Y > thumb_.Bottom) return static_cast<int32_t>(StepKind::Down);
    }
    return 0;
}

// The thumb is tested first, edges included. The ruler band is widened across by kRulerHitSlack. A
// ruler press steps at once and starts tracking.
PressTarget SliderModel::MouseDown(const Point& p, bool canModify) {
    if (PointWithinRect(p, thumb_)) return PressTarget::Thumb;
    Rect band{rulerOrigin_.X, rulerOrigin_.Y, rulerOrigin_.X + rulerW_, rulerOrigin_.Y + rulerH_};
    if (Horizontal()) {
        band.Top -= kRulerHitSlack;
        band.Bottom += kRulerHitSlack;
    } else {
        band.Left -= kRulerHitSlack;
        band.Right += kRulerHitSlack;
    }
    if (!PointWithinRect(p, band) || !canModify) return PressTarget::None;
    tracking_ = true;
    trackPoint_ = p;
    trackDirection_ = SideOfThumb(p);
    TrackingStep();
    return PressTarget::Ruler;
}

// Steps only while the held point stays on the side where tracking began. Once the thumb passes
// under it, steps stop, and the timer keeps running until EndTracking.
void SliderModel::TrackingStep() {
    if (trackDirection_ == 0 || SideOfThumb(trackPoint_) != trackDirection_) return;
    Step(static_cast<StepKind>(trackDirection_));
    if (!timerRunning_) {
        timerRunning_ = true;
        host_.StartTrackTimer();
    }
}

void SliderModel::MouseMove(const Point& p) {
    if (tracking_) trackPoint_ = p;
}

void SliderModel::TrackTimer() {
    if (tracking_) TrackingStep();
}

// Fires Changed once for the whole tracking, not per step.
void SliderModel::EndTracking() {
    if (!tracking_) return;
    if (timerRunning_) {
        timerRunning_ = false;
        host_.StopTrackTimer();
    }
    tracking_ = false;
    host_.Changed();
}

void SliderModel::BeginDrag(const Point& p) {
    dragging_ = true;
    pressed_ = true;
    // The press's distance from the thumb's leading edge keeps the thumb from jumping under the
    // cursor during the drag.
    grab_ = Horizontal() ? p.X - thumb_.Left : p.Y - thumb_.Top;
    host_.InvalidateRect(thumb_);
}

void SliderModel::DragTo(const Point& p) {
    if (!dragging_) return;
    MoveThumbTo(int64_t{Horizontal() ? p.X : p.Y} - grab_, true);
}

// Repaints so the thumb shows its first state again.
void SliderModel::EndDrag(bool canModify) {
    dragging_ = false;
    pressed_ = false;
    host_.InvalidateRect(thumb_);
    if (canModify) host_.Changed();
}

}  // namespace settings
