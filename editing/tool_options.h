#pragma once

#include "scene/tool_links.h"
#include "skinning/weight_brush.h"

// The values of the Tool Options window that tools and nodes read. The
// engine owns them; the window shows and edits them.
struct rgToolOptions : public rgToolOptionsValues {
    bool selectMeshes = true;    // "Meshes" (enabled only at the Objects level)
    bool selectJoints = true;    // "Joints"
    bool selectVertices = true;  // "Vertices"
    bool affectChildren = true;  // "Affect Children"
    float currentWeight = 1.0f;  // the "Weight" page's weight, 0 to 1
    bool showNormalized = true;  // "Show normalized": weight dots divide by the vertex's sum

    // The "Paint" page: the weight brush.
    static constexpr float kMinBrushRadius = 1.0f;
    static constexpr float kMaxBrushRadius = 1000.0f;
    rgPaintMode paintMode = rgPaintMode::kAdd;
    float brushRadius = 30.0f;    // pixels
    float brushStrength = 0.1f;   // 0 to 1; the weight painted in Replace mode
    float brushFalloff = 1.0f;    // 0: a hard disc, 1: soft from the centre
    bool brushXRay = false;       // paints vertices facing away too

    bool AffectChildren() const override { return affectChildren; }
};
