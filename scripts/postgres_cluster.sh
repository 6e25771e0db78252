# Sourced by scripts/test and scripts/bench-server: start_postgres and stop_postgres manage a
# throwaway PostgreSQL cluster run as an unprivileged user (initdb refuses root), with its socket
# in a temporary folder and no TCP listener. start_postgres exports TAVRIN_TEST_POSTGRES;
# TAVRIN_PG_FSYNC=on makes commits durable (the tests leave it off for speed); TAVRIN_PG_OPTIONS
# adds server settings ("-c name=value ...").
pg_bin=/usr/lib/postgresql/15/bin
pg_dir=""
stop_postgres() {
  if [[ -n "$pg_dir" && -f "$pg_dir/data/postmaster.pid" ]]; then
    as_pg_user "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  [[ -n "$pg_dir" ]] && rm -rf "$pg_dir"
}
as_pg_user() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u nobody -- "$@"; else "$@"; fi
}
start_postgres() {
  [[ -x "$pg_bin/initdb" ]] || { echo "PostgreSQL binaries not found in $pg_bin"; return 1; }
  pg_dir=$(mktemp -d /tmp/tavrin-pg.XXXXXX)
  local user
  user=$(id -un)
  if [[ $(id -u) -eq 0 ]]; then
    chown nobody: "$pg_dir"
    user=nobody
  fi
  as_pg_user "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U "$user" >"$pg_dir/initdb.log" 2>&1 ||
    { tail -n 5 "$pg_dir/initdb.log"; return 1; }
  as_pg_user "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 30 \
    -o "-k $pg_dir -c listen_addresses='' -c fsync=${TAVRIN_PG_FSYNC:-off} -c max_connections=200 ${TAVRIN_PG_OPTIONS:-}" start >/dev/null ||
    { tail -n 5 "$pg_dir/server.log"; return 1; }
  export TAVRIN_TEST_POSTGRES="host=$pg_dir dbname=postgres user=$user"
}
