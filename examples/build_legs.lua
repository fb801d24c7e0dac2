-- Builds examples/legs.rig: a body on two legs that stand close together,
-- with a skeleton drawn into it and no skin yet. Bind it both ways to see
-- the difference: Bind Skin "deformable" (straight-line distance) lets the
-- left thigh pull on the right leg; "geodesic" (through the body) does not.
-- Run: kinemo --batch examples/build_legs.lua OUT.rig
local out = arg and arg[1]
local scene = GetScene()

local function joint(parent, name, x, y, z)
  local j = scene:CreateBone()
  j:GetLocalMatrix():translate(x, y, z)
  j:SetName(name)
  parent:AttachChild(j)
  return j
end
local hip = joint(scene:GetRootNode(), "Hip", 0, 3.6, 0)
local spine = joint(hip, "Spine", 0, 1.2, 0)
joint(spine, "Neck", 0, 1.2, 0)
for _, side in ipairs({ { "L", 1 }, { "R", -1 } }) do
  local thigh = joint(hip, "Thigh_" .. side[1], 0.32 * side[2], -0.3, 0)
  local knee = joint(thigh, "Knee_" .. side[1], 0, -1.6, 0)
  joint(knee, "Ankle_" .. side[1], 0, -1.5, 0)
end

-- A closed tube around the y axis at (cx, cz), radius r, from y0 to y1.
local v = rgVertex:new()
local function tube(name, cx, r, y0, y1, rings)
  local m = scene:CreateMesh()
  scene:GetRootNode():AttachChild(m)
  m:SetName(name)
  m:SetColor(0.85, 0.55, 0.3)
  local sides = 24
  for i = 0, rings - 1 do
    local y = y0 + (y1 - y0) * i / (rings - 1)
    for k = 0, sides - 1 do
      local t = 2 * math.pi * k / sides
      v:set(0, cx + r * math.cos(t), y, r * math.sin(t), math.cos(t), 0, math.sin(t), k / sides,
        i / (rings - 1), -1, -1, -1, -1, 0, 0, 0, 0)
      m:AddVertex(v, 0)
    end
  end
  for i = 0, rings - 2 do
    for k = 0, sides - 1 do
      local a, b = i * sides + k, i * sides + (k + 1) % sides
      m:AddFace(a, a + sides, b)
      m:AddFace(b, a + sides, b + sides)
    end
  end
  -- Caps: a centre vertex at each end.
  for e = 0, 1 do
    local y = e == 0 and y0 or y1
    v:set(0, cx, y, 0, 0, e == 0 and -1 or 1, 0, 0.5, e, -1, -1, -1, -1, 0, 0, 0, 0)
    local c = m:AddVertex(v, 0)
    local ring = e == 0 and 0 or (rings - 1) * sides
    for k = 0, sides - 1 do
      local a, b = ring + k, ring + (k + 1) % sides
      if e == 0 then m:AddFace(c, a, b) else m:AddFace(c, b, a) end
    end
  end
  return m
end
-- The legs 0.08 apart, the body from the hips up.
tube("Leg_L", 0.32, 0.28, 0.1, 3.5, 30)
tube("Leg_R", -0.32, 0.28, 0.1, 3.5, 30)
tube("Body", 0, 0.65, 3.3, 6.2, 24)
v:delete()

if out then
  save(out)
  print("saved " .. out)
end
