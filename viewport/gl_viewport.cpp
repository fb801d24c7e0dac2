/*
 * Connects a Qt GL panel to the viewport state, the navigator and the tool callbacks. Each paint
 * runs Frame: the frame set-up from the state, the scene through OnDrawScene, then any pending
 * overlay and the brush circle in client pixels. Presses and releases go to nav first and reach
 * OnMouseDown or OnMouseUp only when the navigator passes them on. Every move reaches OnMouseMove.
 * The overlay is cleared after the frame that draws it; the brush is cleared when the pointer
 * moves or leaves.
 */
#include "viewport/gl_viewport.h"

#include <QMouseEvent>

#include "viewport/camera.h"
#include "viewport/gl_frame.h"
#include "viewport/selection_picker.h"

namespace {

// Maps Qt buttons to rgMouseButton values. Any other button gives -1, which the press and release
// handlers ignore.
int ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return kMouseLeft;
        case Qt::RightButton:
            return kMouseRight;
        case Qt::MiddleButton:
            return kMouseMiddle;
        default:
            return -1;
    }
}

}  // namespace

TGLViewport::TGLViewport(const rgState& editor, TGLSharedLists& shared, QWidget* parent)
    : TGLPanel(editor, shared, parent), state(rgViewportState::FromEditorState(editor)) {
    setMouseTracking(true);  // tools and the read-out see moves without a button held
    setFocusPolicy(Qt::ClickFocus);
    OnGLPaint = [this] { Frame(); };
}

// Qt's buttons() includes the pressed button on a press but no longer includes the released one on
// a release.
int TGLViewport::ShiftState(const QMouseEvent& e) {
    int shift = 0;
    const Qt::KeyboardModifiers m = e.modifiers();
    if (m & Qt::ShiftModifier) shift |= kShiftKey;
    if (m & Qt::AltModifier) shift |= kAltKey;
    if (m & Qt::ControlModifier) shift |= kCtrlKey;
    const Qt::MouseButtons b = e.buttons();
    if (b & Qt::LeftButton) shift |= kLeftButtonHeld;
    if (b & Qt::RightButton) shift |= kRightButtonHeld;
    if (b & Qt::MiddleButton) shift |= kMiddleButtonHeld;
    return shift;
}

void TGLViewport::Frame() {
    const double ratio = devicePixelRatioF();
    GLSetupFrame(state, Editor(), width(), height(), ratio, &Errors());
    if (OnDrawScene) OnDrawScene(*this, state.drawMode);
    if (overlay_) {
        const Overlay o = *overlay_;
        if (o.line)
            GLDrawOverlayLine(width(), height(), ratio, o.x1, o.y1, o.x2, o.y2, &Errors());
        else
            GLDrawFrameRect(width(), height(), ratio, o.x1, o.y1, o.x2, o.y2, &Errors());
        // The overlay lasts one frame, so a tool must show it again after each move.
        overlay_.reset();
    }
    if (brush_) GLDrawBrushCircle(width(), height(), ratio, brush_->x, brush_->y, brush_->radius, &Errors());
}

void TGLViewport::ShowBrushCircle(int x, int y, int radius) {
    brush_ = Brush{x, y, radius};
    update();
}

void TGLViewport::leaveEvent(QEvent* e) {
    if (brush_) {
        brush_.reset();
        update();
    }
    TGLPanel::leaveEvent(e);
}

void TGLViewport::ShowFrameRect(int x1, int y1, int x2, int y2) {
    overlay_ = Overlay{false, x1, y1, x2, y2};
    update();
}

void TGLViewport::ShowOverlayLine(int x1, int y1, int x2, int y2) {
    overlay_ = Overlay{true, x1, y1, x2, y2};
    update();
}

void TGLViewport::mousePressEvent(QMouseEvent* e) {
    const int button = ButtonOf(e->button());
    if (button < 0) return;
    const QPoint p = e->position().toPoint();
    // The tool sees the press only when the navigator lets it through.
    if (nav.Press(state, button, p.x(), p.y()) && OnMouseDown)
        OnMouseDown(button, ShiftState(*e), p.x(), p.y());
}

void TGLViewport::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A tool that shows the brush shows it again at the new place.
    if (brush_) {
        brush_.reset();
        update();
    }
    // A navigation change repaints at once.
    if (nav.Move(state, p.x(), p.y())) update();
    if (OnMouseMove) OnMouseMove(ShiftState(*e), p.x(), p.y());
}

void TGLViewport::mouseReleaseEvent(QMouseEvent* e) {
    const int button = ButtonOf(e->button());
    if (button < 0) return;
    const QPoint p = e->position().toPoint();
    Release(button, ShiftState(*e), p.x(), p.y());
}

void TGLViewport::Release(int button, int shift, int x, int y) {
    // Whether the tool sees the release is decided by the navigator, in the same way as the press.
    if (nav.Release(state) && OnMouseUp) OnMouseUp(button, shift, x, y);
}

void TGLViewport::EndPendingPress() {
    // Acts only while nav records a held button, so a second call does nothing.
    if (nav.buttonDown) Release(kMouseLeft, 0, 0, 0);
}

bool TGLViewport::event(QEvent* e) {
    // No drag survives a change of the active window.
    if (e->type() == QEvent::WindowDeactivate) EndPendingPress();
    return TGLPanel::event(e);
}

void TGLViewport::ZoomWheel(int step) {
    ::ZoomWheel(state, step);
    update();
}

// Always returns true. The result is also kept in cursorPoint, with hasCursorPoint set.
bool TGLViewport::ScreenToWorld(int x, int y, vector3& point) {
    // The matrices of the frame the current state draws.
    cursorPoint = ::ScreenToWorld(state, width(), height(), x, y);
    hasCursorPoint = true;
    point = cursorPoint;
    return true;
}

bool TGLViewport::Pick(int x, int y, int w, int h, const rgPickRoutine& routine) {
    // The view matrix is refreshed, so the picker sees the current state even when no frame has
    // been drawn since it changed.
    state.viewMatrix = ViewMatrix(state);
    rgSelectionPicker picker = rgSelectionPicker::ForRegion(
        state, width(), height(), x, y, w, h, gizmoOptions ? *gizmoOptions : rgGizmoOptions{});
    return routine(picker);
}
