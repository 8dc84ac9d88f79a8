-- The roaming stage's world in LÖVE, written by hand: the walls and the aliens read from a
-- file the world probe wrote (alienlab_world), stepped as the app steps them: frames of
-- 1/60 s, fixed physics steps of 0.02 s while time is owed, the aliens' speed rule before
-- each step. Nothing is drawn.
--
-- LÖVE's world always steps with continuous collision and warm starting, and puts nothing
-- back: a world file solved otherwise (a packed crowd's steps) is refused with an error, as
-- the comparison would not be of one solver.
--
--   love bench/peer/love WORLD_FILE [FRAMES [WARM_FRAMES]]
--
-- Prints one line: `bodies=N frames=N update_us=MEAN contacts=MEAN touching=MEAN`, the
-- update time being the mean per 1/60 s frame of the timed frames, after the warm ones.

local FIXED_DT = 0.02
local FRAME_DT = 1 / 60
-- The aliens' speed rule: below the floor the velocity is remembered, above the ceiling the
-- last one remembered is put back.
local SPEED_FLOOR, SPEED_CEILING = 11, 12

local function fail(message)
  io.stderr:write("love peer: " .. message .. "\n")
  os.exit(1)
end

local function numbers(line)
  local out = {}
  for word in line:gmatch("%S+") do
    local n = tonumber(word)
    if n then out[#out + 1] = n end
  end
  return out
end

local function build(path)
  local file = io.open(path, "r")
  if not file then fail("cannot read " .. path) end
  love.physics.setMeter(1)
  local world = love.physics.newWorld(0, 0, true)
  local solve = nil
  local aliens = {}
  for line in file:lines() do
    local kind = line:match("^(%a+)")
    local v = numbers(line)
    if kind == "solve" then
      if #v ~= 6 then fail("a solve record has 6 fields, this one " .. #v .. " in " .. path) end
      if v[3] ~= 1 then fail("the world steps without continuous collision, which LÖVE cannot turn off") end
      if v[4] ~= 1 then fail("the world steps without warm starting, which LÖVE cannot turn off") end
      if v[5] ~= 0 then fail("the world puts bodies back out of static ones after each step, which LÖVE does not") end
      solve = { velocity = v[1], position = v[2] }
      world:setSleepingAllowed(v[6] == 1)
    elseif kind == "static" then
      local body = love.physics.newBody(world, 0, 0, "static")
      love.physics.newFixture(body, love.physics.newPolygonShape(unpack(v)), 1)
    elseif kind == "dynamic" then
      local body = love.physics.newBody(world, v[1], v[2], "dynamic")
      body:setFixedRotation(v[7] == 1)
      body:setLinearDamping(v[6])
      body:setGravityScale(0)
      local fixture = love.physics.newFixture(body, love.physics.newCircleShape(v[8]), 1)
      fixture:setFriction(v[9])
      fixture:setRestitution(v[10])
      body:setMass(v[5])
      body:setLinearVelocity(v[3], v[4])
      aliens[#aliens + 1] = { body = body, vx = v[3], vy = v[4] }
    elseif kind then
      fail("unknown record '" .. kind .. "' in " .. path)
    end
  end
  file:close()
  if not solve then fail("no solve record in " .. path) end
  return world, solve, aliens
end

local function step(world, solve, aliens)
  for i = 1, #aliens do
    local a = aliens[i]
    local vx, vy = a.body:getLinearVelocity()
    local m = math.sqrt(vx * vx + vy * vy)
    if m < SPEED_FLOOR then
      a.vx, a.vy = vx, vy
    elseif m > SPEED_CEILING then
      a.body:setLinearVelocity(a.vx, a.vy)
    end
  end
  world:update(FIXED_DT, solve.velocity, solve.position)
end

local function touching(world)
  local n = 0
  for _, c in ipairs(world:getContacts()) do
    if c:isTouching() then n = n + 1 end
  end
  return n
end

function love.run()
  return function()
    local args = arg or {}
    local path, frames, warm = args[2], tonumber(args[3] or "600"), tonumber(args[4] or "60")
    if not path or not frames or not warm then fail("usage: love bench/peer/love WORLD_FILE [FRAMES [WARM_FRAMES]]") end
    local world, solve, aliens = build(path)
    local now = love.timer.getTime
    local time, owed = 0, 0
    local spent, contacts, touches = 0, 0, 0
    for frame = 1, warm + frames do
      local t0 = now()
      time = time + FRAME_DT
      while owed + FIXED_DT <= time + 1e-6 do
        owed = owed + FIXED_DT
        step(world, solve, aliens)
      end
      local t1 = now()
      if frame > warm then
        spent = spent + (t1 - t0)
        contacts = contacts + world:getContactCount()
        touches = touches + touching(world)
      end
    end
    print(string.format("bodies=%d frames=%d update_us=%.3f contacts=%.1f touching=%.1f", #aliens, frames,
      spent / frames * 1e6, contacts / frames, touches / frames))
    return 0
  end
end
