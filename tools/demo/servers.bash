# Sourced by scripts/demo and scripts/e2e: the run's certificates and its nginx (the configuration service and
# two content servers, https on free loopback ports), started in the background and stopped on exit.
# Sets CONFIG_PORT, CDN1_PORT, CDN2_PORT, NGINX_PID. Everything lives in the run folder $RUN.

DEMO_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
NGINX=/usr/sbin/nginx
ECHO_MODULE=/usr/lib/nginx/modules/ngx_http_echo_module.so
NGINX_PID=""

# Free TCP ports on 127.0.0.1, as many as asked. Another process may take one before nginx binds it:
# demo_start_servers then tries again with new ones.
demo_free_ports() {
  python3 - "$1" <<'PY'
import socket, sys
sockets = []
for _ in range(int(sys.argv[1])):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    sockets.append(s)
print(" ".join(str(s.getsockname()[1]) for s in sockets))
PY
}

demo_listening() {  # PORT: true when something accepts on 127.0.0.1:PORT
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts nginx for $RUN (certificates in $RUN/certs, trees in $RUN/server, the reply in $RUN/config).
# STALL=1 adds the stalling switch of content server 2 (needs the echo module). CDN_RATE (nginx's size
# syntax, "2m": 2 MiB a second) limits the content servers' speed per response; unset or 0: no limit.
demo_start_servers() {
  mkdir -p "$RUN/nginx/temp" "$RUN/server" "$RUN/config" "$RUN/switch"
  [[ -f "$RUN/certs/server.pem" ]] || "$DEMO_TOOLS/make_certificates" "$RUN/certs"
  local load_echo="" stall=""
  if [[ "${STALL:-0}" == 1 ]]; then
    [[ -r "$ECHO_MODULE" ]] || { echo "servers: the nginx echo module is missing ($ECHO_MODULE)" >&2; return 1; }
    load_echo="load_module $ECHO_MODULE;"
    stall="      if (-f $RUN/switch/cdn2-stall) { echo_sleep 600; }"
  fi
  local attempt=0
  while (( attempt++ < 3 )); do  # a port lost to another process: again with new ports
    read -r CONFIG_PORT CDN1_PORT CDN2_PORT <<<"$(demo_free_ports 3)"
    sed -e "s|@RUN@|$RUN|g" -e "s|@CONFIG_PORT@|$CONFIG_PORT|g" -e "s|@CDN1_PORT@|$CDN1_PORT|g" \
      -e "s|@CDN2_PORT@|$CDN2_PORT|g" -e "s|@CDN_RATE@|${CDN_RATE:-0}|g" -e "s|@LOAD_ECHO@|$load_echo|" \
      -e "s|^@STALL@\$|$stall|" \
      "$DEMO_TOOLS/nginx.conf.in" >"$RUN/nginx/nginx.conf"
    "$NGINX" -p "$RUN/nginx" -c "$RUN/nginx/nginx.conf" -e "$RUN/nginx/error.log" </dev/null >>"$RUN/nginx/stdout.log" 2>&1 &
    NGINX_PID=$!
    local waited=0
    while (( waited++ < 200 )); do
      kill -0 "$NGINX_PID" 2>/dev/null || break
      if demo_listening "$CONFIG_PORT" && demo_listening "$CDN1_PORT" && demo_listening "$CDN2_PORT"; then
        return 0
      fi
      sleep 0.05
    done
    demo_stop_servers
  done
  echo "servers: nginx did not start; its log:" >&2
  cat "$RUN/nginx/error.log" >&2 || true
  return 1
}

demo_stop_servers() {
  if [[ -n "$NGINX_PID" ]]; then
    kill "$NGINX_PID" 2>/dev/null || true
    local waited=0
    while kill -0 "$NGINX_PID" 2>/dev/null && (( waited++ < 100 )); do sleep 0.05; done
    kill -9 "$NGINX_PID" 2>/dev/null || true
    wait "$NGINX_PID" 2>/dev/null || true
    NGINX_PID=""
  fi
}
