-- wrk script: GET of nginx's static file, handed out by a request function just as
-- web_mix.lua hands out its calculations, so that both servers face the same client cost.
local requests = {}
init = function(args)
  for i = 1, 16 do
    requests[i] = wrk.format("GET", wrk.path)
  end
end
local next_request = 0
request = function()
  next_request = next_request % #requests + 1
  return requests[next_request]
end
