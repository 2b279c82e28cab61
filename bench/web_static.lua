-- wrk script: GET of nginx's static file, handed out as web_mix.lua hands out its calculations.
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
dofile(here .. "web_cycle.lua")(function()
  local requests = {}
  for i = 1, 16 do
    requests[i] = wrk.format("GET", wrk.path)
  end
  return requests
end)
