@echo off
rem Runs run-tests.ps1 beside this file with Windows PowerShell:
rem   run-tests.cmd <install prefix> <junit-platform-console-standalone.jar>
powershell -NoProfile -ExecutionPolicy Bypass -File "%~dp0run-tests.ps1" %*
exit /b %ERRORLEVEL%
