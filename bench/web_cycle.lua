-- wrk module shared by the web benchmarks: requests formatted once, in init (once wrk has set
-- the Host header that HTTP/1.1 requires), then handed out one after another on every
-- connection by a request function, so that each server faces the same client cost.
-- A script loads it relative to its own path and passes the function that formats its requests.
return function(format_requests)
  local requests = {}
  init = function(args)
    requests = format_requests()
  end
  local next_request = 0
  request = function()
    next_request = next_request % #requests + 1
    return requests[next_request]
  end
end
