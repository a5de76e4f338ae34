/* A Windows program that shows the Windows libdbus reaches a session bus.
 *
 *   dbus_probe serve NAME [SECONDS]
 *       connects to the session bus, takes the well-known NAME, prints
 *       "owned NAME" and answers Ping(s) -> s ("pong:" + argument) and Quit()
 *       on /probe, interface org.vantrel.Probe, until Quit is called (exit 0)
 *       or SECONDS (default 60) pass (exit 1)
 *   dbus_probe call NAME
 *       calls Ping("windows") on NAME and checks the answer is "pong:windows"
 *
 * Plain C on libdbus only, so it runs under Wine before any Qt is built. */
#include <dbus/dbus.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define PROBE_PATH "/probe"
#define PROBE_INTERFACE "org.vantrel.Probe"

static int quit_requested = 0;

static DBusConnection *connect_session(void)
{
    DBusError error;
    DBusConnection *connection;

    dbus_error_init(&error);
    connection = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!connection) {
        fprintf(stderr, "dbus_probe: no session bus: %s: %s\n", error.name, error.message);
        dbus_error_free(&error);
        return NULL;
    }
    return connection;
}

static DBusHandlerResult handle_message(DBusConnection *connection, DBusMessage *message, void *data)
{
    DBusMessage *reply = NULL;
    (void)data;

    if (dbus_message_is_method_call(message, PROBE_INTERFACE, "Ping")) {
        const char *argument = NULL;
        char answer[256];
        const char *answer_pointer = answer;
        DBusError error;

        dbus_error_init(&error);
        if (!dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID)) {
            reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, error.message);
            dbus_error_free(&error);
        } else {
            snprintf(answer, sizeof answer, "pong:%s", argument);
            reply = dbus_message_new_method_return(message);
            if (reply)
                dbus_message_append_args(reply, DBUS_TYPE_STRING, &answer_pointer, DBUS_TYPE_INVALID);
        }
    } else if (dbus_message_is_method_call(message, PROBE_INTERFACE, "Quit")) {
        quit_requested = 1;
        reply = dbus_message_new_method_return(message);
    } else {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    if (!reply)
        return DBUS_HANDLER_RESULT_NEED_MEMORY;
    dbus_connection_send(connection, reply, NULL);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

static int serve(const char *name, int seconds)
{
    static const DBusObjectPathVTable vtable = { NULL, handle_message, NULL, NULL, NULL, NULL };
    DBusConnection *connection = connect_session();
    DBusError error;
    time_t deadline = time(NULL) + seconds;
    int result;

    if (!connection)
        return 1;
    dbus_error_init(&error);
    if (!dbus_connection_try_register_object_path(connection, PROBE_PATH, &vtable, NULL, &error)) {
        fprintf(stderr, "dbus_probe: cannot serve %s: %s\n", PROBE_PATH, error.message);
        dbus_error_free(&error);
        return 1;
    }
    result = dbus_bus_request_name(connection, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    if (result != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        fprintf(stderr, "dbus_probe: cannot own %s: %s\n", name,
            dbus_error_is_set(&error) ? error.message : "the name has another owner");
        dbus_error_free(&error);
        return 1;
    }
    printf("owned %s as %s\n", name, dbus_bus_get_unique_name(connection));
    fflush(stdout);

    while (!quit_requested && time(NULL) < deadline) {
        if (!dbus_connection_read_write_dispatch(connection, 100)) {
            fprintf(stderr, "dbus_probe: the bus closed the connection\n");
            return 1;
        }
    }
    dbus_connection_flush(connection);
    if (!quit_requested) {
        fprintf(stderr, "dbus_probe: nobody asked to quit within %d s\n", seconds);
        return 1;
    }
    printf("quit\n");
    return 0;
}

static int call(const char *name)
{
    DBusConnection *connection = connect_session();
    DBusMessage *message;
    DBusMessage *reply;
    DBusError error;
    const char *argument = "windows";
    const char *answer = NULL;
    int ok;

    if (!connection)
        return 1;
    message = dbus_message_new_method_call(name, PROBE_PATH, PROBE_INTERFACE, "Ping");
    if (!message || !dbus_message_append_args(message, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID))
        return 1;
    dbus_error_init(&error);
    reply = dbus_connection_send_with_reply_and_block(connection, message, 10000, &error);
    dbus_message_unref(message);
    if (!reply) {
        fprintf(stderr, "dbus_probe: calling %s failed: %s: %s\n", name, error.name, error.message);
        dbus_error_free(&error);
        return 1;
    }
    if (!dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &answer, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "dbus_probe: unexpected answer from %s: %s\n", name, error.message);
        dbus_error_free(&error);
        dbus_message_unref(reply);
        return 1;
    }
    ok = strcmp(answer, "pong:windows") == 0;
    printf("%s answered %s\n", name, answer);
    if (!ok)
        fprintf(stderr, "dbus_probe: expected pong:windows\n");
    dbus_message_unref(reply);
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc >= 3 && strcmp(argv[1], "serve") == 0)
        return serve(argv[2], argc >= 4 ? atoi(argv[3]) : 60);
    if (argc == 3 && strcmp(argv[1], "call") == 0)
        return call(argv[2]);
    fprintf(stderr, "usage: dbus_probe serve NAME [SECONDS] | dbus_probe call NAME\n");
    return 2;
}
