-- No window, no sound: the program only steps a physics world and prints its time.
function love.conf(t)
  t.identity = nil
  t.console = false
  t.window = false
  t.modules.audio = false
  t.modules.data = false
  t.modules.event = false
  t.modules.font = false
  t.modules.graphics = false
  t.modules.image = false
  t.modules.joystick = false
  t.modules.keyboard = false
  t.modules.mouse = false
  t.modules.sound = false
  t.modules.system = false
  t.modules.thread = false
  t.modules.touch = false
  t.modules.video = false
  t.modules.window = false
end
