#!/bin/sh
# The demo database on the suite's PostgreSQL server, made once per run by
# `init --demo` as a clerk would: the template (kavra_demo) the server's
# tests copy with CREATE DATABASE ... TEMPLATE.
# usage: postgres_demo_template.sh KAVRA_HOST SOCKET_FOLDER
set -eu
host=$1 socket=$2
export QT_QPA_PLATFORM=offscreen
psql=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)/psql
"$psql" -h "$socket" -U kavra -d postgres -X -q \
  -c "DROP DATABASE IF EXISTS kavra_demo WITH (FORCE)" -c "CREATE DATABASE kavra_demo TEMPLATE kavra_template"
"$host" --db "postgresql://kavra@/kavra_demo?host=$socket" init --demo
