/*
 * Builds the lock set by walking every scene node and locking the id of each bone that reports
 * itself weight-locked.
 */
#include "skinning/weight_locks.h"

#include "scene/rg_bone.h"
#include "scene/rg_scene.h"

rgWeightLocks rgWeightLocks::Of(rgScene& scene) {
    rgWeightLocks locks;
    scene.ForEach([&](rgSceneNode* node) {
        const rgBone* joint = ToBone(node);
        if (joint && joint->IsWeightLocked()) locks.Lock(joint->GetId());
    });
    return locks;
}
