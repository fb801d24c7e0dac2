dofile(string.gsub(arg[0], "[^/]*$", "") .. "harness.lua")

-- A hip with two legs (Leg_L at x = 1, Leg_R at x = -1) and a ribbon mesh
-- of two columns of four vertices each side, bound by hand: left vertices
-- to Leg_L, right ones to Leg_R.
local scene = GetScene()
local function joint(parent, name, x, y, z)
  local j = scene:CreateBone()
  local m = matrix44:new()
  m:translate(x, y, z)
  j:SetMatrix(m)
  m:delete()
  j:SetName(name)
  parent:AttachChild(j)
  return j
end
local hip = joint(scene:GetRootNode(), "Hip", 0, 4, 0)
local legL = joint(hip, "Leg_L", 1, -4, 0)
local legR = joint(hip, "Leg_R", -2, 0, 0)
local L, R, H = legL:GetId(), legR:GetId(), hip:GetId()

local mesh = scene:CreateMesh()
scene:GetRootNode():AttachChild(mesh)
local v = rgVertex:new()
for _, x in ipairs({1, 1.5, -1, -1.5}) do
  for y = 0, 3 do
    local j = x > 0 and L or R
    v:set(0, x, y, 0, 0, 0, 1, 0, 0, j, -1, -1, -1, 1, 0, 0, 0)
    mesh:AddVertex(v, 0)
  end
end
v:delete()
-- Faces between the two columns of each side.
for side = 0, 1 do
  for y = 0, 2 do
    local a, b = side * 8 + y, side * 8 + 4 + y
    mesh:AddFace(a, b, b + 1)
    mesh:AddFace(a, b + 1, a + 1)
  end
end
local function share(m, i, id)
  local vx, sum, w = m:GetVertex(i), 0, 0
  for k = 1, 4 do
    if vx.bone[k] >= 0 then sum = sum + vx.weight[k] end
    if vx.bone[k] == id then w = w + vx.weight[k] end
  end
  return sum > 0 and w / sum or 0
end
local function currentMesh() return tomesh(scene:GetRootNode():GetChild(1)) end

-- Bad arguments: an error naming the argument, nothing changed, no step.
for _, c in ipairs({
  {function() PaintWeights(hip, L, 1, 0, 0, 1, 0.5, "add") end, "mesh must be a mesh"},
  {function() PaintWeights(mesh, 99, 1, 0, 0, 1, 0.5, "add") end, "jointId 99 is not the id of a joint"},
  {function() PaintWeights(mesh, L, 1, 0, 0, -1, 0.5, "add") end, "radius must be a number not below 0"},
  {function() PaintWeights(mesh, L, 1, 0, 0, 0 / 0, 0.5, "add") end, "radius must be a number not below 0"},
  {function() PaintWeights(mesh, L, 1, 0, 0, 1, -0.5, "add") end, "strength must be between 0 and 1"},
  {function() PaintWeights(mesh, L, 1, 0, 0, 1, 0 / 0, "add") end, "strength must be between 0 and 1"},
  {function() PaintWeights(mesh, L, 1, 0, 0, 1, 0.5, "blur") end, 'mode must be "add", "subtract", "replace" or "smooth"'},
  {function() PaintWeights(mesh, L, 1, 0, 0, 1, 0.5, "add", 2) end, "falloff must be between 0 and 1"},
  {function() MirrorWeights("w") end, 'axis must be "x", "y" or "z"'},
  {function() MirrorWeights("x", -1) end, "tolerance must be between"},
  {function() SmoothWeights(0, 0.5) end, "iterations must be a whole number from 1 to 1000"},
  {function() SmoothWeights(2.5, 0.5) end, "iterations must be a whole number from 1 to 1000"},
  {function() SmoothWeights(1, 2) end, "factor must be between 0 and 1"},
  {function() LimitWeights(5) end, "n must be a whole number from 1 to 4"},
  {function() LimitWeights(0) end, "n must be a whole number from 1 to 4"},
  {function() PruneWeights(-0.1) end, "threshold must be between 0 and 1"},
  {function() MoveWeights(99, L) end, "fromJointId 99 is not the id of a joint"},
  {function() MoveWeights(L, -3) end, "toJointId -3 is not the id of a joint"},
  {function() LockJointWeights(99, 1) end, "jointId 99 is not the id of a joint"},
  {function() IsJointWeightLocked(0.5) end, "jointId 0.5 is not the id of a joint"},
  {function() CopyWeights() end, "select exactly one vertex to copy from (0 are selected)"},
  {function() PasteWeights() end, "no weights have been copied"},
}) do
  T.fails(c[1], c[2], c[2])
end
T.eq(share(mesh, 0, L), 1, "refusals change nothing")
T.eq(CanRedo(), nil, "nothing to redo yet")

-- The brush: one dab, one step; undo and redo; handles as after undo.
T.eq(PaintWeights(mesh, H, 1, 0, 0, 0.1, 1, "replace"), 1, "one vertex within the radius")
T.near(share(mesh, 0, H), 1, 1e-6, "replace paints the strength")
Undo()
T.fails(function() mesh:GetVertexCount() end, "no longer exists", "a handle into the undone scene")
local m2 = currentMesh()
T.eq(share(m2, 0, H), 0, "undo takes the dab back")
T.eq(CanRedo(), 1, "the dab can be redone")
Redo()
T.fails(function() m2:GetVertexCount() end, "no longer exists", "a handle into the scene redo replaced")
mesh = currentMesh()
T.near(share(mesh, 0, H), 1, 1e-6, "redo brings the dab back")
T.eq(CanRedo(), nil, "nothing more to redo")
Undo()
mesh = currentMesh()
PushUndo("Something else")
T.eq(CanRedo(), nil, "a new step clears redo")
T.eq(PaintWeights(mesh, H, 1, 1, 0, 0.6, 0.5, "add", 0), 2, "a hard brush of radius 0.6 takes two vertices")
Undo()
mesh = currentMesh()

-- Mirror: the left side takes Leg_L, the right Leg_R already; make them
-- differ, then mirror from +x to -x.
PaintWeights(mesh, H, 1, 0, 0, 0.1, 0.25, "replace")
mesh = currentMesh()
T.eq(MirrorWeights("+x"), 0, "every vertex on the -x side has an image")
T.near(share(mesh, 8, H), 0.25, 1e-6, "the image of (1, 0) is (-1, 0): it takes the hip's share")
T.near(share(mesh, 8, R), 0.75, 1e-6, "and Leg_L's share becomes Leg_R's")
T.eq(MirrorWeights("x", 0.01), 0, "all matched (and nothing changed: no step)")
Undo()
Undo()
mesh = currentMesh()
T.eq(share(mesh, 0, H), 0, "back to the hand binding")

-- Smooth, limit, prune, normalise: each answers the vertices it changed.
T.eq(SmoothWeights(1, 0.5), 0, "each side is bound to one joint: smoothing changes nothing")
T.eq(LimitWeights(1), 0, "one influence each already")
T.eq(NormalizeWeights(), 0, "normalised already")
PaintWeights(mesh, H, 1, 1, 0, 0.6, 0.5, "add", 0)
mesh = currentMesh()
T.check(SmoothWeights(3, 1) > 0, "smoothing spreads the hip's weight")
mesh = currentMesh()
T.check(share(mesh, 3, H) > 0, "up the column")
T.check(PruneWeights(0.5) > 0, "pruning drops the small shares")

-- Copy and paste.
mesh = currentMesh()
mesh:GetVertex(0).selected = 1
T.check(CopyWeights() >= 1, "the influences of vertex 0 copied")
local copiedL = share(mesh, 0, L)
mesh:GetVertex(0).selected = 0
mesh:GetVertex(9).selected = 1
mesh:GetVertex(10).selected = 1
T.eq(PasteWeights(), 2, "pasted on the two selected vertices")
mesh = currentMesh()
T.near(share(mesh, 9, L), copiedL, 1e-6, "a right vertex now follows Leg_L as vertex 0 does")

-- Move and locks; locks are saved with the scene.
T.eq(MoveWeights(L, H), 2, "the two selected vertices move Leg_L's weight to the hip")
mesh = currentMesh()
T.eq(share(mesh, 9, L), 0, "moved")
LockJointWeights(H, 1)
T.eq(IsJointWeightLocked(H), 1, "locked")
T.fails(function() MoveWeights(H, L) end, "the weights of Hip are locked", "a locked joint's weight stays")
T.eq(MoveWeights(R, L), 0, "nothing of Leg_R on the selected vertices")
local file = T.scratch .. "/kinemo_weight_locks_" .. tostring(os.time()) .. ".rig"
save(file)
LoadScene(file)
os.remove(file)
T.eq(IsJointWeightLocked(H), 1, "the lock came back with the scene")
T.eq(IsJointWeightLocked(L), nil, "other joints stay unlocked")
LockJointWeights(H, nil)
T.eq(IsJointWeightLocked(H), nil, "unlocked")

-- BindSkin answers how many vertices it left unbound.
local unbound = BindSkin(0, 2, 0.5, 0.2)
mesh = currentMesh()
local count = 0
for i = 0, mesh:GetVertexCount() - 1 do
  if mesh:GetVertex(i).bone[1] < 0 and mesh:GetVertex(i).bone[2] < 0 then count = count + 1 end
end
T.check(count > 0, "a short reach leaves vertices unbound")
T.eq(unbound, count, "and BindSkin counts them")
T.eq(BindSkin(1, 2, 5, 15), 0, "a rigid bind reaches every vertex")
T.done()
