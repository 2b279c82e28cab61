-- wrk script: a mix of ordinary calculations (additions, products, divisions, roots, rotations
-- in R1 to R3), one after another on every connection.
local bodies = {
  '{"dimension":"1","operation":"+","operator":"1^ 2v","operand":"4^"}',
  '{"dimension":"2","operation":"+","operator":"1^ 3i^","operand":"2iv","memory":"5^"}',
  '{"dimension":"3","operation":"+","operator":"1^ 2i^ 3j^","operand":"4jv 1.5^"}',
  '{"dimension":"1","operation":"*","operator":"3","operand":"2v"}',
  '{"dimension":"2","operation":"*","operator":"3^ 2i^","operand":"2iv 1^"}',
  '{"dimension":"3","operation":"*","operator":"3j^ 1^","operand":"2i^ 1jv"}',
  '{"dimension":"1","operation":"/","operator":"6^","operand":"2v"}',
  '{"dimension":"2","operation":"/","operator":"4^ 2i^","operand":"1^ 1i^"}',
  '{"dimension":"3","operation":"/","operator":"2^ 4j^","operand":"2^"}',
  '{"dimension":"1","operation":"Root","expression":"16^","power":"4"}',
  '{"dimension":"2","operation":"Root","expression":"3^ 4i^","power":"2"}',
  '{"dimension":"3","operation":"Root","expression":"4^ 9j^","power":"2"}',
  '{"dimension":"2","operation":"Rotation","value":"1^ 1i^","degrees":"90^"}',
  '{"dimension":"3","operation":"Rotation","axis":"1i^","value":"1^ 1j^","degrees":"45v"}',
  '{"dimension":"2","operation":"Rotication","axis":"1^ 1i^","value":"2^","degrees":"180^"}',
  '{"dimension":"3","operation":"Cross","operator":"1^ 2i^","operand":"3j^"}',
}
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
dofile(here .. "web_cycle.lua")(function()
  local requests = {}
  for i, body in ipairs(bodies) do
    requests[i] = wrk.format("POST", "/api/v1/calculate", {["Content-Type"] = "application/json"}, body)
  end
  return requests
end)
